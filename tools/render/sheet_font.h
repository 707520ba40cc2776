// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tiny bitmap font for the names under the sheet's panels: the letters,
// the digits, the German umlauts and sharp s, and the signs that the
// groups' symbols, orbifold signatures and words use (* × ∞ ( ) , . - –).

#include <string_view>

#include "raster/raster_image.h"

namespace mosalith {

// A glyph is 5 x 9 cells: capitals, digits and the x-height letters stand
// on row 6, the descenders reach down to row 8. Between glyphs lies one
// empty column.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 9;

// The width of text (UTF-8) drawn at this scale (each cell a scale x scale
// square).
int SheetTextWidth(std::string_view text, int scale);

// Draws text (UTF-8) with its top-left corner at (x, y) in colour, each
// cell a scale x scale square, on an image of the device depth or 24 or 32
// bits; what falls outside the image is left out. Throws
// std::invalid_argument for a character the font does not have.
void DrawSheetText(RasterImage& image, int x, int y, std::string_view text, int scale, Rgb colour);

}  // namespace mosalith
