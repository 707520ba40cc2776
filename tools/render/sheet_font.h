#pragma once
// A tiny bitmap font for the groups' names under the sheet's panels: the
// letters p, m, g, c and the digits 1, 2, 3, 4, 6, enough for every name.

#include <string_view>

#include "raster/raster_image.h"

namespace mosalith {

// A glyph is 5 x 9 cells: digits and the x-height letters stand on row 6,
// the descenders of p and g reach down to row 8. Between glyphs lies one
// empty column.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 9;

// The width of text drawn at this scale (each cell a scale x scale square).
int SheetTextWidth(std::string_view text, int scale);

// Draws text with its top-left corner at (x, y) in colour, each cell a
// scale x scale square, on an image of the device depth or 24 or 32 bits;
// what falls outside the image is left out. Throws std::invalid_argument for
// a character the font does not have.
void DrawSheetText(RasterImage& image, int x, int y, std::string_view text, int scale, Rgb colour);

}  // namespace mosalith
