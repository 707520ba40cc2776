// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sheet of all 17 wallpaper groups and the 7 friezes from one cut-out:
// each group's pattern in a panel of its own, the friezes' bands in a row
// of their own beneath, each named by its symbol and orbifold signature
// with its German words under it, in the groups' and friezes' orders.

#include "pattern/frieze_groups.h"
#include "pattern/wallpaper_groups.h"
#include "raster/drawing.h"
#include "raster/raster_image.h"

namespace mosalith {

inline constexpr int kSheetPanelSide = 240;

// Where the pattern of WallpaperGroups()[index] lies on the sheet: six
// panels to a row, each with a strip for the name beneath.
Rect SheetPanel(int index);

// Where the band of FriezeGroups()[index] lies: seven to the last row, as
// high as the band (80 or 160), the low ones in the middle of the row.
Rect SheetBand(int index);

// The sheet (device depth) from an 80 x 80 device tile: each panel and
// band shows its design's pattern with the lattice origin at its top-left
// corner, with the symmetry elements drawn in where asked.
RasterImage DrawGroupSheet(const RasterImage& tile, bool elements = false);

}  // namespace mosalith
