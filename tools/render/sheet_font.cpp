/*
 * Text becomes filled squares: DrawSheetText looks each character up in a constant table and
 * paints one rectangle for each '#' cell, then moves x on by a fixed advance. SheetTextWidth
 * computes the same advance without drawing, so a caller can place text beforehand. A change to
 * the spacing must be made in both.
 */
#include "sheet_font.h"

#include <array>
#include <stdexcept>
#include <string>

#include "raster/drawing.h"

namespace mosalith {
namespace {

struct Glyph {
  char character;
  // DrawSheetText indexes kGlyphWidth columns unchecked, so no row may be shorter than that.
  std::array<std::string_view, kGlyphHeight> rows;
};

constexpr Glyph kGlyphs[] = {
    {'p', {".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".....", "....."}},
    {'g', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "####."}},
    {'c', {".....", ".....", ".####", "#....", "#....", "#....", ".####", ".....", "....."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", ".....", "....."}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####.", ".....", "....."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", ".....", "....."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", ".....", "....."}},
};

const Glyph& GlyphOf(char character) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.character == character) return glyph;
  }
  throw std::invalid_argument(std::string("the sheet's font has no glyph for '") + character + "'");
}

}  // namespace

int SheetTextWidth(std::string_view text, int scale) {
  // Without this case the formula below would give -scale.
  if (text.empty()) return 0;
  // The last glyph has no gap after it: "p4m" at scale 2 is 3 * 6 * 2 - 2 = 34 pixels wide.
  return static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale - scale;
}

void DrawSheetText(RasterImage& image, int x, int y, std::string_view text, int scale, Rgb colour) {
  // Each cell a filled square: outline and inside in the one colour.
  image.Canvas() = CanvasSettings{.brushColor = colour, .penColor = colour};
  for (const char character : text) {
    // An unknown character throws here, when the glyphs before it are already drawn.
    const Glyph& glyph = GlyphOf(character);
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if (glyph.rows[row][column] != '#') continue;
        const int left = x + column * scale, top = y + row * scale;
        DrawRectangle(image, left, top, left + scale, top + scale);
      }
    }
    x += (kGlyphWidth + 1) * scale;
  }
}

}  // namespace mosalith
