// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Anti-aliased filling for drawings laid over a picture (the symmetry
// elements): a convex polygon in continuous coordinates, pixel (x, y) being
// the square [x, x+1) x [y, y+1), blended into each pixel by the exact
// share of its square that the polygon covers. The window's own drawing
// operations (drawing.h) never blend; this is for what is drawn on top.

#include <span>

#include "raster/drawing.h"
#include "raster/raster_image.h"

namespace mosalith {

struct SubpixelPoint {
  double x = 0, y = 0;
};

// Each pixel of the image inside clip becomes its colour moved towards
// colour by the share a of its square inside the polygon, rounded to a
// 256th: (old (256 - a) + colour a + 128) / 256 per channel. A pixel the
// polygon misses stays exactly as it was. The image has the device depth or
// 24 or 32 bits; the corners go round the polygon either way.
void FillConvexPolygonSmoothly(RasterImage& image, Rect clip, std::span<const SubpixelPoint> corners, Rgb colour);

// The share of pixel (x, y)'s square that the convex polygon covers.
double CoveredShare(std::span<const SubpixelPoint> corners, int x, int y);

}  // namespace mosalith
