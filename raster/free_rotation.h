// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turning an image by any angle, with the position of a tracked point.
//
// The arithmetic is fixed to the bit, because the rosette's pixels depend on
// it: sine and cosine rounded to single precision right after they are
// computed; products, sums and quotients in x87 extended precision (64-bit
// significand); rounding to nearest with halves to even; halving of whole
// numbers truncating toward zero.

#include "drawing.h"
#include "raster_image.h"

namespace mosalith {

struct Direction {
  double dirY = 0;      // dy / distance, or 0 when the points are under a pixel apart
  double dirX = 1;      // dx / distance, or 1 likewise
  double distance = 0;  // Euclidean distance
};

// The unit direction and the distance from origin to (x, y).
Direction DirectionTo(Point origin, double x, double y);

struct TrackedPoint {
  double x = 0;  // whole numbers, held as reals
  double y = 0;
};

// Makes target the source turned counterclockwise (as seen on the screen) by
// angle radians, large enough for the whole turned picture; pixels that no
// source pixel covers take the source's bottom-left pixel. Returns where the
// source point (x, y) lies in the target. The source is left at 32 bits; the
// target has 32 bits and the source's Transparent flag. A turn so small that
// it moves no corner by a pixel (larger side times |angle| at most 1) leaves
// the target an unturned copy.
TrackedPoint RotateBitmap(RasterImage& source, RasterImage& target, double angle, double x, double y);

}  // namespace mosalith
