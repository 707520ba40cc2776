// SPDX-License-Identifier: GPL-3.0-or-later
// The hexagonal groups' repeat units, 2w x 6h, row by row: each row is cut
// into runs of pixels that lie in one slot of one hexagon (and on one side
// of the slot's fold), and along a run the tile position moves by a fixed
// rational step, followed exactly with integer remainders.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "wallpaper_lattices.h"

namespace mosalith::detail {
namespace {

using i64 = std::int64_t;

i64 FloorDiv(i64 a, i64 b) {
  // At the smaller scales both fit 32 bits, whose division is the quicker.
  const auto fits = [](i64 value) { return value >= INT32_MIN && value <= INT32_MAX; };
  if (fits(a) && fits(b)) {
    const auto a32 = static_cast<std::int32_t>(a), b32 = static_cast<std::int32_t>(b);
    return a32 / b32 - ((a32 % b32 != 0 && (a32 < 0) != (b32 < 0)) ? 1 : 0);
  }
  return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}
i64 CeilDiv(i64 a, i64 b) { return -FloorDiv(-a, b); }

struct Matrix {
  i64 xx, xy;
  i64 yx, yy;
};

// D M^-k for the slots k = 0 to 5, D = 2wh: with M^2 = M - I and M^3 = -I,
// M^-1 = -M^2, M^-2 = -M, M^-3 = -I, M^-4 = M^2 and M^-5 = M.
std::array<Matrix, 6> TurnsBackToSlotZero(i64 w, i64 h) {
  const i64 d = 2 * w * h;
  const Matrix m{w * h, w * w, -3 * h * h, w * h};
  const Matrix m2{m.xx - d, m.xy, m.yx, m.yy - d};
  return {{{d, 0, 0, d}, {-m2.xx, -m2.xy, -m2.yx, -m2.yy}, {-m.xx, -m.xy, -m.yx, -m.yy}, {-d, 0, 0, -d}, m2, m}};
}

// value / divisor as a whole quotient and a remainder in 0 .. divisor-1.
struct Division {
  i64 quotient, remainder;
};

Division Divide(i64 value, i64 divisor) {
  const i64 quotient = FloorDiv(value, divisor);
  return {quotient, value - quotient * divisor};
}

void CopyReversed(const std::uint8_t* from, std::uint8_t* to, i64 count) {
  for (i64 i = 0; i < count; ++i) std::memcpy(to + 4 * i, from - 4 * i, 4);
}

// The steps of a run in one slot, with qy folded by one sign: per pixel,
// u and v move by uOne and vOne, and by uTwo and vTwo per two pixels.
struct RunSteps {
  Division uOne, vOne, vTwo;
  i64 uTwo;  // exact: u moves by half a pixel outside slots 0 and 3
};

// The hexagons of one centre row b that a pixel row crosses: its doubled
// offset from their centres, and where, counted from a centre's column,
// the runs inside them end.
struct HexagonRow {
  i64 b, dy;
  i64 slantedEdge;     // the first x - cx outside the slanted edges
  i64 slotThreeEnd;    // the first x - cx out of slot 3
  i64 slotOneFiveEnd;  // the first x - cx out of slots 1 and 5
};

class HexagonalRows {
 public:
  HexagonalRows(WallpaperGroup group, const RasterImage& tile)
      : tile_(tile),
        w_(HexagonOfTile(tile.Width()).w),
        h_(HexagonOfTile(tile.Width()).h),
        d_(2 * w_ * h_),
        turns_(TurnsBackToSlotZero(w_, h_)),
        foldsBySign_(group == WallpaperGroup::P31m || group == WallpaperGroup::P6m) {
    for (int slot = 0; slot < 6; ++slot) {
      const Matrix& turn = turns_[static_cast<std::size_t>(slot)];
      for (const int sign : {-1, 1}) {
        folds_[static_cast<std::size_t>(slot)][sign > 0] = FoldOfSlot(group, slot, sign);
        steps_[static_cast<std::size_t>(slot)][sign > 0] = {Divide(2 * turn.xx, 2 * d_),
                                                            Divide(2 * sign * turn.yx, 2 * d_),
                                                            Divide(4 * sign * turn.yx, 2 * d_), 4 * turn.xx / (2 * d_)};
      }
    }
  }

  // Row y of the unit, its first width pixels; and where given, row
  // 3h - 1 - y, the row y turned half round about the point (w/2, 3h/2),
  // each pixel read from the tile pixel opposite across the tile's centre.
  void Fill(int y, std::uint8_t* row, i64 width, std::uint8_t* turnedRow = nullptr) const {
    const i64 y2 = 2 * i64{y} + 1;
    const i64 b0 = FloorDiv(y2, 6 * h_);
    // The nearer centre row first: it holds most of the row's pixels.
    std::array<HexagonRow, 2> hexagons = {HexagonRowAt(y2, b0), HexagonRowAt(y2, b0 + 1)};
    if (std::abs(hexagons[1].dy) < std::abs(hexagons[0].dy)) std::swap(hexagons[0], hexagons[1]);
    for (i64 x = 0; x < width;) {
      const i64 end = FillRun(hexagons, x, width, row, turnedRow);
      if (end <= x) throw std::logic_error("A hexagonal run made no progress");
      x = end;
    }
  }

 private:
  struct Place {
    const HexagonRow* hexagons;
    i64 cx;  // the hexagon's centre column
    int slot;
  };

  // At DX = 2x + 1 - 2cx: h DX >= t from x - cx = ceil((t - h) / 2h) on.
  i64 FirstOffsetWhereHdxReaches(i64 t) const { return CeilDiv(t - h_, 2 * h_); }

  HexagonRow HexagonRowAt(i64 y2, i64 b) const {
    const i64 dy = y2 - 6 * h_ * b;
    const i64 ady = std::abs(dy);
    return {b, dy, FirstOffsetWhereHdxReaches(4 * w_ * h_ - w_ * ady), FirstOffsetWhereHdxReaches(-w_ * ady),
            FirstOffsetWhereHdxReaches(w_ * ady)};
  }

  // The hexagon and slot of pixel x: the hexagon whose vertical edges
  // enclose x in one of the two centre rows nearest, whichever also has
  // it inside its slanted edges.
  Place Locate(const std::array<HexagonRow, 2>& hexagons, i64 x) const {
    for (const HexagonRow& hexagon : hexagons) {
      // floor((x + w - w b) / 2w), a step or two from 0 here: no division.
      i64 a = 0;
      for (i64 left = x + w_ - w_ * hexagon.b; left >= 2 * w_; left -= 2 * w_) ++a;
      for (i64 left = x + w_ - w_ * hexagon.b; left < 0; left += 2 * w_) --a;
      const i64 cx = 2 * w_ * a + w_ * hexagon.b;
      const i64 dx = 2 * x + 1 - 2 * cx;
      if (h_ * std::abs(dx) + w_ * std::abs(hexagon.dy) < 4 * w_ * h_) return {&hexagon, cx, SlotOf(dx, hexagon.dy)};
    }
    throw std::logic_error("A pixel outside every hexagon");
  }

  int SlotOf(i64 dx, i64 dy) const {
    if (w_ * std::abs(dy) < h_ * std::abs(dx)) return dx > 0 ? 0 : 3;
    if (dy < 0) return dx > 0 ? 1 : 2;
    return dx > 0 ? 5 : 4;
  }

  // The first x right of the place where it leaves its hexagon or slot.
  i64 SlotEnd(const Place& place) const {
    const HexagonRow& hexagon = *place.hexagons;
    i64 end = place.cx + std::min(w_, hexagon.slantedEdge);
    switch (place.slot) {
      case 3: return std::min(end, place.cx + hexagon.slotThreeEnd);
      case 2:
      case 4: return std::min(end, place.cx);
      case 1:
      case 5: return std::min(end, place.cx + hexagon.slotOneFiveEnd);
      default: return end;
    }
  }

  // Fills the run starting at x, up to the row's width; returns its end.
  i64 FillRun(const std::array<HexagonRow, 2>& hexagons, i64 x, i64 width, std::uint8_t* row,
              std::uint8_t* turnedRow) const {
    const Place place = Locate(hexagons, x);
    const Matrix& turn = turns_[static_cast<std::size_t>(place.slot)];
    const i64 dx = 2 * x + 1 - 2 * place.cx;
    const i64 dy = place.hexagons->dy;
    // qy along the run is p x + q; its sign decides the fold where a mirror crosses the slot.
    const i64 p = 2 * turn.yx;
    const i64 qy = turn.yx * dx + turn.yy * dy;
    const int side = qy != 0 ? (qy > 0 ? 1 : -1) : (p >= 0 ? 1 : -1);
    i64 end = std::min(width, SlotEnd(place));
    if (foldsBySign_ && side * p < 0) end = std::min(end, FloorDiv(side * (qy - p * x), -side * p) + 1);
    const SlotFold fold = folds_[static_cast<std::size_t>(place.slot)][side > 0];
    // Pixel x lands at (w - 1 - x) mod 2w of the turned row; no run crosses x = w.
    std::uint8_t* turned = turnedRow == nullptr ? nullptr : turnedRow + 4 * ((x < w_ ? w_ - 1 : 3 * w_ - 1) - x);
    CopyRun(turn, fold, steps_[static_cast<std::size_t>(place.slot)][fold.qySign > 0], dx, dy, {row + 4 * x, turned},
            end - x);
    return end;
  }

  // Where a run lands: its first pixel, and where given, the same pixel
  // in the turned row, whose next pixels lie leftwards.
  struct Target {
    std::uint8_t* to;
    std::uint8_t* turned;
  };

  // The tile pixel opposite the one at this address across the tile's centre.
  const std::uint8_t* Opposite(const std::uint8_t* pixel) const {
    const int last = tile_.Width() - 1;
    return tile_.Row(last) + 4 * std::ptrdiff_t{last} - (pixel - tile_.Row(0));
  }

  // Tile pixel (floor(qx / 2), floor((2h + qy) / 2)) for each pixel of the
  // run, q = M^-k (DX, DY) with qy folded; numerators over 2D.
  void CopyRun(const Matrix& turn, SlotFold fold, const RunSteps& steps, i64 dx, i64 dy, Target target,
               i64 count) const {
    const i64 divisor = 2 * d_;
    const Division u = Divide(turn.xx * dx + turn.xy * dy, divisor);
    const Division v = Divide(2 * h_ * d_ + fold.qySign * (turn.yx * dx + turn.yy * dy), divisor);
    const int last = tile_.Width() - 1;
    const std::uint8_t* origin = fold.halfTurned ? tile_.Row(last) + 4 * std::ptrdiff_t{last} : tile_.Row(0);
    const std::ptrdiff_t rowStep = (tile_.Row(1) - tile_.Row(0)) * (fold.halfTurned ? -1 : 1);
    const std::ptrdiff_t pixelStep = fold.halfTurned ? -4 : 4;
    const std::uint8_t* first = origin + v.quotient * rowStep + u.quotient * pixelStep;
    if (turn.yx == 0) return CopyRowRun(first, turn.xx * pixelStep > 0, target, count);
    // Even and odd pixels are walked apart, two steps at a time: u then
    // moves by exactly one, and the two remainder chains of v run side by
    // side.
    Walk walk{first, steps.uTwo * pixelStep + steps.vTwo.quotient * rowStep, rowStep, 0, 0, v.remainder, 0,
              steps.vTwo.remainder, divisor};
    walk.oddOffset = steps.uOne.quotient * pixelStep + steps.vOne.quotient * rowStep;
    walk.oddOffset += u.remainder + steps.uOne.remainder >= divisor ? pixelStep : 0;
    walk.oddRemainder = v.remainder + steps.vOne.remainder;
    if (walk.oddRemainder >= divisor) walk.oddRemainder -= divisor, walk.oddOffset += rowStep;
    if (target.turned == nullptr) return WalkRun<false>(walk, target, nullptr, count);
    WalkRun<true>(walk, target, Opposite(first), count);
  }

  // Slots 0 and 3 read one tile row, forwards or backwards.
  void CopyRowRun(const std::uint8_t* first, bool forwards, Target target, i64 count) const {
    const auto bytes = 4 * static_cast<std::size_t>(count);
    const std::ptrdiff_t lastStep = 4 * (count - 1);
    if (forwards) {
      std::memcpy(target.to, first, bytes);
      if (target.turned != nullptr) std::memcpy(target.turned - lastStep, Opposite(first) - lastStep, bytes);
    } else {
      CopyReversed(first, target.to, count);
      if (target.turned != nullptr) CopyReversed(Opposite(first) + lastStep, target.turned - lastStep, count);
    }
  }

  struct Walk {
    const std::uint8_t* first;
    std::ptrdiff_t fixedTwo, rowStep;
    std::ptrdiff_t evenOffset, oddOffset;
    i64 evenRemainder, oddRemainder;
    i64 remainderTwo, divisor;
  };

  template <bool kTurned>
  static void WalkRun(Walk walk, Target target, const std::uint8_t* opposite, i64 count) {
    i64 i = 0;
    for (; i + 1 < count; i += 2) {
      std::memcpy(target.to + 4 * i, walk.first + walk.evenOffset, 4);
      std::memcpy(target.to + 4 * i + 4, walk.first + walk.oddOffset, 4);
      if constexpr (kTurned) {
        std::memcpy(target.turned - 4 * i, opposite - walk.evenOffset, 4);
        std::memcpy(target.turned - 4 * i - 4, opposite - walk.oddOffset, 4);
      }
      walk.evenOffset += walk.fixedTwo;
      walk.oddOffset += walk.fixedTwo;
      walk.evenRemainder += walk.remainderTwo;
      walk.oddRemainder += walk.remainderTwo;
      // As masks: the carries follow no short pattern, and branches on them would be mispredicted.
      const i64 evenCarry = -i64{walk.evenRemainder >= walk.divisor};
      const i64 oddCarry = -i64{walk.oddRemainder >= walk.divisor};
      walk.evenRemainder -= walk.divisor & evenCarry;
      walk.oddRemainder -= walk.divisor & oddCarry;
      walk.evenOffset += walk.rowStep & evenCarry;
      walk.oddOffset += walk.rowStep & oddCarry;
    }
    if (i < count) {
      std::memcpy(target.to + 4 * i, walk.first + walk.evenOffset, 4);
      if constexpr (kTurned) std::memcpy(target.turned - 4 * i, opposite - walk.evenOffset, 4);
    }
  }

  const RasterImage& tile_;
  i64 w_, h_, d_;
  std::array<Matrix, 6> turns_;
  std::array<std::array<SlotFold, 2>, 6> folds_{};  // by slot, then the sign of qy (-1, +1)
  std::array<std::array<RunSteps, 2>, 6> steps_{};  // by slot, then qy's fold sign (-1, +1)
  bool foldsBySign_;                                // the fold changes where qy changes sign
};

// Swaps the halves of a row of 2 half pixels: the row moved by half its width.
void CopySwappingHalves(const std::uint8_t* from, std::uint8_t* to, int half) {
  const auto bytes = 4 * static_cast<std::size_t>(half);
  std::memcpy(to, from + bytes, bytes);
  std::memcpy(to + bytes, from, bytes);
}

// Reverses each half of a row of 2 half pixels.
void CopyReversingHalves(const std::uint8_t* from, std::uint8_t* to, int half) {
  CopyReversed(from + 4 * (half - 1), to, half);
  CopyReversed(from + 4 * (2 * half - 1), to + 4 * half, half);
}

}  // namespace

// Only what the group's exact symmetries leave open is worked out: with the
// lattice step (w, 3h), row y + 3h is row y moved by w. With mirrors
// x = w m the right half of a row is its left half reversed. With mirrors
// y = 3h b, row 3h - 1 - y is row y moved by w; with half-turns at the
// centres, it is row y with each half reversed. In p3 that half-turn swaps
// the tile for its half-turned copy, so the rows are worked out in pairs.
RasterImage BuildHexagonalUnit(WallpaperGroup group, const RasterImage& tile) {
  const Hexagon hexagon = HexagonOfTile(tile.Width());
  RasterImage unit;
  unit.Recreate(2 * hexagon.w, 6 * hexagon.h);  // every row is written below
  const bool mirrorsAcross = group == WallpaperGroup::P3m1 || group == WallpaperGroup::P6m;
  const bool mirrorsDown = group == WallpaperGroup::P31m || group == WallpaperGroup::P6m;
  const bool halfTurns = group == WallpaperGroup::P6;
  const bool turnsSwapTiles = group == WallpaperGroup::P3;
  const int w = hexagon.w, halfHeight = 3 * hexagon.h;
  const int workedRows = mirrorsDown || halfTurns || turnsSwapTiles ? halfHeight / 2 : halfHeight;
  const HexagonalRows rows(group, tile);
  for (int y = 0; y < workedRows; ++y) {
    std::uint8_t* row = unit.Row(y);
    rows.Fill(y, row, mirrorsAcross ? w : 2 * w, turnsSwapTiles ? unit.Row(halfHeight - 1 - y) : nullptr);
    if (mirrorsAcross) CopyReversed(row + 4 * (w - 1), row + 4 * w, w);
  }
  for (int y = workedRows; y < halfHeight && !turnsSwapTiles; ++y) {
    const std::uint8_t* mirrored = unit.Row(halfHeight - 1 - y);
    if (mirrorsDown) {
      CopySwappingHalves(mirrored, unit.Row(y), w);
    } else {
      CopyReversingHalves(mirrored, unit.Row(y), w);
    }
  }
  for (int y = halfHeight; y < unit.Height(); ++y) CopySwappingHalves(unit.Row(y - halfHeight), unit.Row(y), w);
  return unit;
}

}  // namespace mosalith::detail
