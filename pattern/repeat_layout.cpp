// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/repeat_layout.h"

#include "raster/drawing.h"

namespace mosalith {
namespace {

// Rewrites a half-drop or half-brick repeat as one larger unit that repeats straight.
// UnitSizeInLayout doubles one side, and UnitInLayout fills the first half with the unit and the
// second with a shifted copy, split in two where it wraps.
void Copy(RasterImage& target, int x, int y, const RasterImage& unit, Rect from) {
  CopyArea(target, Rect{x, y, x + from.right - from.left, y + from.bottom - from.top}, unit, from);
}

}  // namespace

PatternPeriod UnitSizeInLayout(PatternPeriod unit, RepeatLayout layout) {
  switch (layout) {
    case RepeatLayout::HalfDrop: return {2 * unit.width, unit.height};
    case RepeatLayout::HalfBrick: return {unit.width, 2 * unit.height};
    case RepeatLayout::Straight: break;
  }
  return unit;
}

RasterImage UnitInLayout(RasterImage unit, RepeatLayout layout) {
  if (layout == RepeatLayout::Straight || unit.Empty()) return unit;
  const int w = unit.Width(), h = unit.Height();
  const PatternPeriod size = UnitSizeInLayout({w, h}, layout);
  // An indexed unit is laid out in 24 bits; other depths are kept.
  RasterImage laid =
      RasterImage::Sized(size.width, size.height, unit.Depth() == PixelDepth::Indexed8 ? PixelDepth::Bits24 : unit.Depth());
  Copy(laid, 0, 0, unit, Rect{0, 0, w, h});
  if (layout == RepeatLayout::HalfDrop) {
    // The second column: the unit's last rows wrap round to its top.
    const int drop = HalfOf(h);
    // With h = 5 the drop is 2: rows 0 to 2 go to rows 2 to 4, and rows 3 and 4 wrap to 0 and 1.
    Copy(laid, w, drop, unit, Rect{0, 0, w, h - drop});
    Copy(laid, w, 0, unit, Rect{0, h - drop, w, h});
  } else {
    const int shift = HalfOf(w);
    Copy(laid, shift, h, unit, Rect{0, 0, w - shift, h});
    Copy(laid, 0, h, unit, Rect{w - shift, 0, w, h});
  }
  return laid;
}

}  // namespace mosalith
