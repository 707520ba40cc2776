// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The symmetry elements as maps of the plane, and those maps on pixels: an
// element holds exactly when its map moves no pixel of an index pattern.

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "pattern/exact_geometry.h"
#include "pattern/symmetry_elements.h"
#include "raster/raster_image.h"
#include "wallpaper_index_tile.h"

namespace mosalith::testing {

// The reflection across the line through from and to, then moved by shift.
inline AffineMap ReflectionAlong(ExactPoint from, ExactPoint to, ExactPoint shift = {0, 0}) {
  const ExactPoint d = to - from;
  const Fraction n = Dot(d, d);
  const AffineMap linear{(d.x * d.x - d.y * d.y) / n, 2 * d.x * d.y / n, 2 * d.x * d.y / n,
                         (d.y * d.y - d.x * d.x) / n, 0, 0};
  const ExactPoint moved = from - linear(from) + shift;
  return {linear.xx, linear.xy, linear.yx, linear.yy, moved.x, moved.y};
}

// A turn about the centre by a half or a quarter (clockwise on the screen).
inline AffineMap TurnAbout(ExactPoint centre, int order) {
  AffineMap linear = order == 2 ? AffineMap{-1, 0, 0, -1, 0, 0} : AffineMap{0, -1, 1, 0, 0, 0};
  if (order != 2 && order != 4) throw std::invalid_argument("Only half and quarter turns are pixel maps");
  const ExactPoint moved = centre - linear(centre);
  linear.tx = moved.x;
  linear.ty = moved.y;
  return linear;
}

// A map that takes pixel centres to pixel centres, on pixel indices.
struct PixelMap {
  std::int64_t xx, xy, yx, yy, x0, y0;

  // Nothing for a map that takes some pixel's centre off the centres.
  static std::optional<PixelMap> Of(const AffineMap& map) {
    const auto whole = [](Fraction f) { return f.IsWhole(); };
    if (!whole(map.xx) || !whole(map.xy) || !whole(map.yx) || !whole(map.yy)) return std::nullopt;
    const ExactPoint half{Fraction(1, 2), Fraction(1, 2)};
    const ExactPoint origin = map(half) - half;  // where pixel (0, 0) goes
    if (!whole(origin.x) || !whole(origin.y)) return std::nullopt;
    return PixelMap{map.xx.Numerator(), map.xy.Numerator(), map.yx.Numerator(), map.yy.Numerator(),
                    origin.x.Numerator(), origin.y.Numerator()};
  }
};

// The pixels of one unit that the map moves to a pixel showing another
// tile pixel: a symmetry maps the lattice onto itself, so one unit's worth
// covers the plane. For a band, a pixel mapped off it counts as moved.
inline int MovedPixels(const RasterImage& unit, const PixelMap& m, bool band, int stopAfter = 1 << 30) {
  const RepeatedUnit pattern{unit};
  int moved = 0;
  for (int y = 0; y < unit.Height(); ++y) {
    for (int x = 0; x < unit.Width(); ++x) {
      const std::int64_t tx = m.xx * x + m.xy * y + m.x0, ty = m.yx * x + m.yy * y + m.y0;
      if ((band && (ty < 0 || ty >= unit.Height())) || pattern.At(tx, ty) != pattern.At(x, y)) {
        if (++moved >= stopAfter) return moved;
      }
    }
  }
  return moved;
}

}  // namespace mosalith::testing
