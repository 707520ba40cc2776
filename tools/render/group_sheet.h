#pragma once
// The sheet of all 17 wallpaper groups from one cut-out: each group's
// pattern in a panel of its own, its name beneath, in the groups' order.

#include "pattern/wallpaper_groups.h"
#include "raster/drawing.h"
#include "raster/raster_image.h"

namespace mosalith {

inline constexpr int kSheetPanelSide = 240;

// Where the pattern of WallpaperGroups()[index] lies on the sheet: six
// panels to a row, each with a strip for the name beneath.
Rect SheetPanel(int index);

// The sheet (device depth) from an 80 x 80 device tile: each panel shows its
// group's pattern with the lattice origin at the panel's top-left corner.
RasterImage DrawGroupSheet(const RasterImage& tile);

}  // namespace mosalith
