// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wallpaper groups worked out pixel by pixel: the reference the repeat
// units of pattern/ are held to.

#include "pattern/frieze_groups.h"
#include "pattern/wallpaper_groups.h"

namespace mosalith::testing {

// A pixel of the tile, by column u and row v.
struct TilePixel {
  int u = 0;
  int v = 0;
  friend bool operator==(TilePixel, TilePixel) = default;
};

// Which tile pixel the group's pattern shows at pattern pixel (x, y), both
// at least 0, for a tile of side tileSide (a multiple of 80).
TilePixel TilePixelOfGroup(WallpaperGroup group, int tileSide, int x, int y);

// The same for a frieze's band, x at least 0 and y inside the band (N or
// 2N high), worked out from its own table of block maps.
TilePixel TilePixelOfFrieze(FriezeGroup frieze, int tileSide, int x, int y);

}  // namespace mosalith::testing
