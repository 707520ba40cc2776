// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one export writes, as one value: the dialog hands it to the writer
// and to the copied command alike, so that both say the same.

#include <optional>
#include <string>

#include "pattern/pattern_design.h"
#include "pattern/repeat_layout.h"
#include "pictures/picture_writer.h"
#include "pictures/print_size.h"

namespace mosalith {

// Where the window's picture came from, as mosalith-render names it.
struct PictureOrigin {
  std::optional<std::string> sampleEntry;  // a sample's catalogue entry ("Felsendom\t62")
  std::string file;                        // otherwise the file's absolute path, in the file system's bytes
  friend bool operator==(const PictureOrigin&, const PictureOrigin&) = default;
};

// A paper upright or on its side.
struct PaperSheet {
  Paper paper = Paper::A4;
  bool landscape = false;
  friend bool operator==(const PaperSheet&, const PaperSheet&) = default;
};

// How the dialog names the size beside its pixels: the paper chosen, if
// one is, and the lengths the size fields show, in their unit and at their
// decimals. The command names the size so where that gives the same pixels.
struct SizeWording {
  std::optional<PaperSheet> paper;
  Length width, height;
  friend bool operator==(const SizeWording&, const SizeWording&) = default;
};

// Every choice the written file depends on. A field added here must reach
// the command too: RenderCommand takes the value apart field by field and
// fails to compile until it is told about a new one.
struct ExportChoice {
  PictureOrigin picture;
  int cutX = 0;
  int cutY = 0;
  PatternDesign design;
  RepeatLayout repeat = RepeatLayout::Straight;
  PatternSize size;  // in pixels
  SizeWording sizeWording;
  int dotsPerInch = kScreenDotsPerInch;
  PictureFileFormat fileType = PictureFileFormat::Png;
  bool elements = false;  // the design's symmetry elements drawn in
  friend bool operator==(const ExportChoice&, const ExportChoice&) = default;
};

}  // namespace mosalith
