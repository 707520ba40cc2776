/*
 * Lays the wallpaper groups out as a grid of equal cells, each a square panel with a name strip
 * beneath it. SheetPanel alone turns an index into a place; DrawGroupSheet builds one repeat unit
 * per group from the same tile, repeats it over that panel and centres the name below.
 */
#include "group_sheet.h"

#include <algorithm>
#include <string>

#include "sheet_font.h"

namespace mosalith {
namespace {

constexpr int kColumns = 6;
constexpr int kMargin = 8;       // around and between the panels
constexpr int kNameStrip = 32;   // beneath each panel, for its name
constexpr int kNameScale = 2;    // each cell of a glyph 2 x 2 pixels
constexpr int kCellWidth = kSheetPanelSide + kMargin;
constexpr int kCellHeight = kSheetPanelSide + kNameStrip + kMargin;

// Rounds up, so a part-filled last row still counts: 17 groups give 22 / 6 = 3 rows.
int SheetRows() { return (static_cast<int>(WallpaperGroups().size()) + kColumns - 1) / kColumns; }

// The unit repeated over the panel, from its top-left corner.
void FillPanel(RasterImage& sheet, Rect panel, const RasterImage& unit) {
  for (int y = 0; y < panel.Height(); y += unit.Height()) {
    for (int x = 0; x < panel.Width(); x += unit.Width()) {
      // The last copies are clipped to the panel, so that nothing spills into the margin or the
      // name strip.
      const int width = std::min(unit.Width(), panel.Width() - x), height = std::min(unit.Height(), panel.Height() - y);
      CopyArea(sheet, Rect{panel.left + x, panel.top + y, panel.left + x + width, panel.top + y + height}, unit,
               Rect{0, 0, width, height});
    }
  }
}

void DrawName(RasterImage& sheet, Rect panel, std::string_view name) {
  const int x = panel.left + (panel.Width() - SheetTextWidth(name, kNameScale)) / 2;
  const int y = panel.bottom + (kNameStrip - kGlyphHeight * kNameScale) / 2;
  DrawSheetText(sheet, x, y, name, kNameScale, clBlack);
}

}  // namespace

// Index 7 is column 1, row 1: left 8 + 248 = 256, top 8 + 280 = 288.
Rect SheetPanel(int index) {
  const int left = kMargin + (index % kColumns) * kCellWidth;
  const int top = kMargin + (index / kColumns) * kCellHeight;
  return Rect{left, top, left + kSheetPanelSide, top + kSheetPanelSide};
}

RasterImage DrawGroupSheet(const RasterImage& tile) {
  RasterImage sheet = RasterImage::Sized(kMargin + kColumns * kCellWidth, kMargin + SheetRows() * kCellHeight);
  int index = 0;
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    const Rect panel = SheetPanel(index++);
    FillPanel(sheet, panel, BuildRepeatUnit(info.group, tile));
    DrawName(sheet, panel, info.name);
  }
  return sheet;
}

}  // namespace mosalith
