// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole picture turned or mirrored, at any size and depth: how a photo
// that a camera stored on its side is set upright.

#include "drawing.h"
#include "raster_image.h"
#include "tile_transforms.h"

namespace mosalith {

// The two mirrors across the diagonals, beside the turns and mirrors of
// tile_transforms.h: (v, u) and (W - 1 - v, H - 1 - u).
inline constexpr Orientation kTransposed{0, 1, 0, 1, 0, 0};
inline constexpr Orientation kTransposedAcrossAntiDiagonal{0, -1, 1, -1, 0, 1};

// True when the oriented picture is H wide and W high.
constexpr bool SwapsSides(Orientation orientation) { return orientation.xu == 0; }

// True when row v of the oriented picture comes from row v of the picture.
constexpr bool KeepsRows(Orientation orientation) {
  return orientation.yu == 0 && orientation.yv == 1 && orientation.yEnd == 0;
}

// The picture oriented: pixel (u, v) of the result is pixel
// (xu u + xv v + xEnd (W - 1), yu u + yv v + yEnd (H - 1)) of the W x H
// picture. Same depth and colour table; not transparent.
RasterImage OrientedPicture(const RasterImage& picture, Orientation orientation);

// The rectangle of the W x H picture that an area of the oriented picture
// comes from: the oriented part of that rectangle is that area of the
// oriented picture. An empty area gives an empty rectangle.
Rect AreaBeforeOrienting(Rect area, Orientation orientation, int width, int height);

}  // namespace mosalith
