// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Periodic patterns built once per period and copied. Internal to the
// composer.

#include "raster/drawing.h"
#include "raster/raster_image.h"

namespace mosalith::detail {

// Stamps the prepared image onto a period cell at (x, y) taken modulo the
// cell's size, wrapped round its edges: the cell then holds what the stamp
// adds to every period of the pattern.
void StampWrapped(RasterImage& cell, int x, int y, const PreparedStamp& stamp);

// Makes the pattern (width x height, device depth) whose pixel (x, y) is the
// cell's pixel (x mod cell width, y mod cell height) for x below coverWidth
// and y below coverHeight, and white elsewhere. The cell's rows are laid
// across the width once; the remaining rows are whole-row copies.
RasterImage RepeatCell(const RasterImage& cell, int width, int height, int coverWidth, int coverHeight);

}  // namespace mosalith::detail
