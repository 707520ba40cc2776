// SPDX-License-Identifier: GPL-3.0-or-later
#include "group_sheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "pattern/element_overlay.h"
#include "pattern/pattern_design.h"
#include "sheet_font.h"

namespace mosalith {
namespace {

// Draws one sheet from a tile: the wallpaper groups' patterns in a grid of panels, the friezes'
// bands in a row beneath, names under both. Layout comes from the constants and from SheetPanel
// and SheetBand, which the drawing loops call too, so their rectangles match what is painted. For
// each group a repeat unit is built from the tile, laid over the rectangle, overlaid with the
// symmetry elements on request, and then named in the strip below.
constexpr int kColumns = 6;
constexpr int kMargin = 8;        // around and between the panels
constexpr int kNameScale = 2;     // each cell of a glyph 2 x 2 pixels
constexpr int kWordsScale = 1;
constexpr int kWordLines = 3;     // at most, beneath the name
constexpr int kLineGap = 2;
// Mirrors the offsets in DrawNames: 4 above the symbol, 4 below it, then the word lines. A change
// to one needs the same change in the other, or the words run into the next row.
constexpr int kNameStrip = 4 + kGlyphHeight * kNameScale + 4 + kWordLines * (kGlyphHeight + kLineGap) + 2;
constexpr int kCellWidth = kSheetPanelSide + kMargin;
constexpr int kCellHeight = kSheetPanelSide + kNameStrip + kMargin;
constexpr int kSheetWidth = kMargin + kColumns * kCellWidth;
constexpr int kBandRowHeight = 2 * 80;  // the two bands with a mirror along them
constexpr int kBandColumns = 7;
// With a sheet 8 + 6 * 248 = 1496 wide, this gives 1488 / 7 - 8 = 204; the division rounds down,
// so seven bands still fit.
constexpr int kBandWidth = (kSheetWidth - kMargin) / kBandColumns - kMargin;

// Rounds up, so a partly filled last row counts: 17 groups give 22 / 6 = 3 rows.
int GroupRows() { return (static_cast<int>(WallpaperGroups().size()) + kColumns - 1) / kColumns; }
int BandRowTop() { return kMargin + GroupRows() * kCellHeight; }

// The unit repeated over the panel, from its top-left corner.
void FillPanel(RasterImage& sheet, Rect panel, const RasterImage& unit) {
  // The unit must not be empty: a width or height of 0 would keep these loops from advancing.
  for (int y = 0; y < panel.Height(); y += unit.Height()) {
    for (int x = 0; x < panel.Width(); x += unit.Width()) {
      // Cuts the last copies at the right and bottom edges: a unit 80 wide in a band 204 wide is
      // copied 80, 80 and 44 wide.
      const int width = std::min(unit.Width(), panel.Width() - x), height = std::min(unit.Height(), panel.Height() - y);
      CopyArea(sheet, Rect{panel.left + x, panel.top + y, panel.left + x + width, panel.top + y + height}, unit,
               Rect{0, 0, width, height});
    }
  }
}

// The words broken at blanks into lines of at most this many characters.
std::vector<std::string> Lines(std::string_view words, int width) {
  std::vector<std::string> lines{""};
  std::size_t start = 0;
  while (start < words.size()) {
    const std::size_t end = std::min(words.find(' ', start), words.size());
    const std::string_view word = words.substr(start, end - start);
    std::string& line = lines.back();
    const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
    // The limit is compared with the drawn width at kWordsScale. A word too wide by itself is kept
    // whole on its own line.
    if (line.empty() || SheetTextWidth(longer, kWordsScale) <= width) {
      line = longer;
    } else {
      lines.emplace_back(word);
    }
    start = end + 1;
  }
  return lines;
}

void DrawCentred(RasterImage& sheet, int left, int width, int top, std::string_view text, int scale) {
  DrawSheetText(sheet, left + (width - SheetTextWidth(text, scale)) / 2, top, text, scale, clBlack);
}

// "p4g (4*2)", and beneath it what repeats in it, in German.
void DrawNames(RasterImage& sheet, int left, int width, int top, const DesignNames& names) {
  DrawCentred(sheet, left, width, top + 4, names.SymbolAndOrbifold(), kNameScale);
  int y = top + 8 + kGlyphHeight * kNameScale;
  const std::vector<std::string> lines = Lines(names.german, width);
  // Lines past kWordLines are dropped, as the strip has no room for them.
  for (std::size_t i = 0; i < lines.size() && i < kWordLines; ++i, y += kGlyphHeight + kLineGap) {
    DrawCentred(sheet, left, width, y, lines[i], kWordsScale);
  }
}

void DrawDesign(RasterImage& sheet, Rect panel, const PatternDesign& design, const RasterImage& unit, bool elements) {
  FillPanel(sheet, panel, unit);
  // Drawn after the fill, which would otherwise cover the elements.
  if (elements) DrawElementsOver(sheet, design, panel);
}

}  // namespace

Rect SheetPanel(int index) {
  const int left = kMargin + (index % kColumns) * kCellWidth;
  const int top = kMargin + (index / kColumns) * kCellHeight;
  return Rect{left, top, left + kSheetPanelSide, top + kSheetPanelSide};
}

Rect SheetBand(int index) {
  const int left = kMargin + index * (kBandWidth + kMargin);
  const int height = RepeatUnitOfFrieze(FriezeGroups()[static_cast<std::size_t>(index)].group, 80).height;
  // A band 80 high starts 40 below the row's top, one 160 high at the top itself.
  const int top = BandRowTop() + (kBandRowHeight - height) / 2;
  return Rect{left, top, left + kBandWidth, top + height};
}

RasterImage DrawGroupSheet(const RasterImage& tile, bool elements) {
  RasterImage sheet = RasterImage::Sized(kSheetWidth, BandRowTop() + kBandRowHeight + kNameStrip + kMargin);
  int index = 0;
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    const Rect panel = SheetPanel(index++);
    const PatternDesign design = PatternDesign::OfGroup(info.group);
    DrawDesign(sheet, panel, design, BuildRepeatUnit(info.group, tile), elements);
    DrawNames(sheet, panel.left, panel.Width(), panel.bottom, design.Names());
  }
  index = 0;
  for (const FriezeGroupInfo& info : FriezeGroups()) {
    // The index must keep step with FriezeGroups(), because SheetBand looks up the band's height
    // by it.
    const Rect band = SheetBand(index++);
    const PatternDesign design = PatternDesign::OfFrieze(info.group);
    DrawDesign(sheet, band, design, BuildFriezeUnit(info.group, tile), elements);
    // Measured from the row's bottom rather than the band's, so the names line up under low and
    // high bands alike.
    DrawNames(sheet, band.left, band.Width(), BandRowTop() + kBandRowHeight, design.Names());
  }
  return sheet;
}

}  // namespace mosalith
