#pragma once
// Writing a large picture without freezing the window: the writer runs on a
// thread of its own while the window's thread goes on painting, and a write
// that takes a while shows its progress with a button that stops it.

#include <QString>
#include <chrono>
#include <optional>

#include "pattern/pattern_design.h"
#include "pattern/repeat_layout.h"
#include "pictures/print_size.h"
#include "raster/raster_image.h"

class QWidget;

namespace mosalith {

// How long a write may run before its progress dialog appears.
inline constexpr std::chrono::milliseconds kQuietWriteTime{500};

// What an export writes: the unit (of its textile layout) repeated over
// width x height at the resolution, with the symmetry elements of a design
// drawn in where one is given (as mosalith-render --overlay elements draws
// them).
struct ExportPicture {
  RasterImage unit;
  int width = 0;
  int height = 0;
  int dotsPerInch = kScreenDotsPerInch;
  std::optional<PatternDesign> elementsOf;
  RepeatLayout repeat = RepeatLayout::Straight;  // the unit's layout, whose elements are drawn
};

// Writes the picture (as WriteRepeatedPictureFile, the elements drawn on
// the writer's thread) to the file. Until the write ends, the window takes
// no input: at first none at all, after the quiet time a modal progress
// dialog "Muster exportieren" is shown, whose "Abbrechen" stops the write.
// Returns true when the file is written, false when the user stopped it
// (then nothing of the file is left); a failure of the write is thrown
// again on the caller's thread.
bool WriteRepeatedInBackground(QWidget* parent, const QString& fileName, ExportPicture picture,
                               std::chrono::milliseconds quietTime = kQuietWriteTime);

}  // namespace mosalith
