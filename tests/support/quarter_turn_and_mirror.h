// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The quarter turn and the mirror of a tile one at a time, in place on raw
// pixel rows: the reference that the composer's one-pass orientations
// (raster/tile_transforms.h) are held to.

#include "raster/raster_image.h"

namespace mosalith::testing {

// Turns the picture a quarter turn clockwise: new (x, y) = old (y, H - 1 - x).
// Leaves the image at 32 bits, H wide and W tall, not transparent.
void RotateQuarter(RasterImage& image);

// Mirrors every row left to right: new (x, y) = old (W - 1 - x, y).
// The image must have 24-bit pixels (anything else is refused).
void MirrorRows(RasterImage& image);

}  // namespace mosalith::testing
