#pragma once
// In-place quarter turn and mirror of a tile, on raw pixel rows.

#include "raster_image.h"

namespace mosalith {

// Turns the picture a quarter turn clockwise: new (x, y) = old (y, H - 1 - x).
// Leaves the image at 32 bits, H wide and W tall, not transparent.
void RotateQuarter(RasterImage& image);

// Mirrors every row left to right: new (x, y) = old (W - 1 - x, y).
// The image must have 24-bit pixels (anything else is refused).
void MirrorRows(RasterImage& image);

}  // namespace mosalith
