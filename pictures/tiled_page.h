// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PDF and SVG pages of a pattern that repeats a unit. The page has the
// pattern's printed size (its width x height pixels at the resolution) and
// holds the unit once, as a tiling pattern that fills it from its top-left
// corner, one unit pixel to one page pixel: the file is about as small as
// the unit's own PNG at any page size, and no raster of the page is made.
// Internal to pictures/.
//
// Every length on the page is written a hair (a few parts in a million or
// less) below its exact value, never above: a program that rasterises the
// page at its resolution rounds the page's pixels up, so a length a hair
// too long would cost a whole row or column, and would put each cell a
// pixel off where it places cells by rounding down.

#include "periodic_png.h"
#include "png_chunk.h"
#include "raster/raster_image.h"

namespace mosalith {

// A page may also hold a corner: a picture drawn once over the pattern at
// its top-left corner, one pixel to a page pixel (such as the symmetry
// elements' cell and domain, drawn apart from the unit that repeats). It
// must lie within the page; an empty corner is none.

// The steps a page's write counts: the unit's rows, and the corner's,
// deflated and laid down.
std::int64_t TiledPageSteps(const RasterImage& unit, const RasterImage& corner);

// A one-page PDF: a tiling pattern (PatternType 1) whose cell is the unit
// as an image of its own pixel size, deflated losslessly under the PNG
// predictors and not interpolated; its step is the unit's size, and the
// pattern's matrix scales it to the page at the resolution. The corner is
// an image of the same kind, drawn over it in the same space.
void WritePdfPage(const RasterImage& unit, const RasterImage& corner, int width, int height, int dotsPerInch,
                  const ByteSink& write, ProgressCounter& progress);

// An SVG page: one <pattern> of the unit's size holding the unit as an
// embedded PNG, drawn without smoothing, fills the page; the page's user
// space is its pixels, its width and height the printed size. The corner
// is an embedded PNG drawn after it, likewise.
void WriteSvgPage(const RasterImage& unit, const RasterImage& corner, int width, int height, int dotsPerInch,
                  const ByteSink& write, ProgressCounter& progress);

}  // namespace mosalith
