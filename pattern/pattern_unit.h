#pragma once
// The repeat units that patterns of any size are written from: the window's
// method for the cut-out, or a wallpaper group built from the cut-out taken
// from the picture at its own resolution. The renderer and the window's
// export both start here, so that the same choices give the same pixels.

#include <optional>

#include "pattern/compose.h"
#include "pattern/wallpaper_groups.h"
#include "raster/raster_image.h"
#include "raster/view_resampling.h"

namespace mosalith {

// The limits of what the renderer and the export write: a group's scale,
// and a pattern's width and height.
inline constexpr int kMaxGroupScale = 16;
inline constexpr int kMaxPatternSide = 16384;

// What a pattern repeats: a window method with its field count, or, when
// group is set, that wallpaper group with its tile 80 x scale pixels square.
struct PatternDesign {
  int method = kSquareMirrorII;
  int fieldCount = 0;  // exactly 1 means 36 fields
  std::optional<WallpaperGroup> group = std::nullopt;
  int scale = 1;  // 1..kMaxGroupScale; a method is always at 1
  Resampling resampling = Resampling::Box;
  friend bool operator==(const PatternDesign&, const PatternDesign&) = default;
};

// The group's tile: the cut-out at (cutX, cutY) of the 480 x 360 view, read
// from the picture at its own resolution and resampled to 80 x scale pixels
// square.
RasterImage GroupTile(const RasterImage& picture, int cutX, int cutY, int scale, Resampling how);

// The method's pattern as the window shows it: 320 x 320 for 16 fields,
// 480 x 480 for 36.
RasterImage MethodView(const RasterImage& picture, int cutX, int cutY, int method, int fieldCount);

// The seamless unit at the view's top-left corner: its period.
RasterImage MethodRepeatUnit(const RasterImage& methodView, int method);

// The design's repeat unit for the cut-out: repeated in both directions from
// the top-left corner, it gives the pattern over any size.
RasterImage PatternRepeatUnit(const RasterImage& picture, int cutX, int cutY, const PatternDesign& design);

// The unit's size without building it.
PatternPeriod RepeatUnitSize(const PatternDesign& design);

// The side of the square pattern that shows as many fields as the window:
// 320 or 480, times the group's scale.
int SideAsInWindow(const PatternDesign& design);

}  // namespace mosalith
