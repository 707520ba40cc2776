// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An index tile for the wallpaper group tests: each pixel's colour names its
// own position, so every pixel of a pattern names the tile pixel it shows.

#include <cstdint>

#include "raster/raster_image.h"
#include "tests/support/fixtures.h"
#include "tests/support/wallpaper_reference.h"

namespace mosalith::testing {

// u and v below 4096: their low bytes in red and green, their high nibbles in blue.
inline Rgb IndexColour(TilePixel p) {
  return Rgb{static_cast<std::uint8_t>(p.u & 0xFF), static_cast<std::uint8_t>(p.v & 0xFF),
             static_cast<std::uint8_t>((p.u >> 8) | ((p.v >> 8) << 4))};
}

inline TilePixel IndexOf(Rgb c) { return {c.r | (c.b & 0x0F) << 8, c.g | (c.b >> 4) << 8}; }

inline RasterImage IndexTile(int side) {
  RasterImage tile = ImageFrom(side, side, [](int u, int v) { return IndexColour({u, v}); });
  SetPixelDepth(tile, PixelDepth::Device);
  return tile;
}

// The pattern continued in every direction from its repeat unit.
struct RepeatedUnit {
  const RasterImage& unit;

  TilePixel At(std::int64_t x, std::int64_t y) const {
    const std::int64_t w = unit.Width(), h = unit.Height();
    return IndexOf(unit.PixelAt(static_cast<int>((x % w + w) % w), static_cast<int>((y % h + h) % h)));
  }
};

}  // namespace mosalith::testing
