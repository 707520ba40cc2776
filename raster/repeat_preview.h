// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture too large to make, seen small: the picture that repeats a unit
// over width x height, shrunk for a preview without ever being made whole.

#include "raster/raster_image.h"

namespace mosalith {

struct PreviewSize {
  int width = 1;
  int height = 1;
  friend bool operator==(PreviewSize, PreviewSize) = default;
};

// The size a width x height picture takes in a box: its own when it fits,
// otherwise shrunk with its aspect kept, each side at least 1.
PreviewSize FitInside(int width, int height, int boxWidth, int boxHeight);

// The width x height picture whose pixel (x, y) is the unit's pixel
// (x mod unit width, y mod unit height), shrunk to preview (no larger than
// the picture), at the device depth. Each preview pixel is the exact mean
// of the picture pixels under it, rounded half up, so fine stripes turn
// grey rather than into a moiré; at the picture's size, the picture itself.
// Costs the unit's pixels plus the preview's, whatever the picture's size.
RasterImage ShrunkRepeat(const RasterImage& unit, int width, int height, PreviewSize preview);

// The same for that picture with its top-left corner.Width() x
// corner.Height() pixels (as far as it reaches) taken from corner: the
// preview pixels over the corner are summed from it and the unit again,
// which costs the corner's pixels.
RasterImage ShrunkRepeat(const RasterImage& unit, const RasterImage& corner, int width, int height,
                         PreviewSize preview);

}  // namespace mosalith
