// The hexagonal groups' repeat units, 2w x 6h, row by row: each row is cut
// into runs of pixels that lie in one slot of one hexagon (and on one side
// of the slot's fold), and along a run the tile position moves by a fixed
// rational step, followed exactly with integer remainders.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "wallpaper_lattices.h"

namespace mosalith::detail {
namespace {

using i64 = std::int64_t;

i64 FloorDiv(i64 a, i64 b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }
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

// One exact quotient walking along a run: value = quotient * divisor +
// remainder, 0 <= remainder < divisor, advanced by a fixed step.
struct Walk {
  i64 quotient, remainder;
  i64 stepQuotient, stepRemainder;

  Walk(i64 value, i64 step, i64 divisor)
      : quotient(FloorDiv(value, divisor)),
        remainder(value - quotient * divisor),
        stepQuotient(FloorDiv(step, divisor)),
        stepRemainder(step - stepQuotient * divisor) {}

  void Advance(i64 divisor) {
    quotient += stepQuotient;
    remainder += stepRemainder;
    if (remainder >= divisor) {
      remainder -= divisor;
      ++quotient;
    }
  }
};

class HexagonalRows {
 public:
  HexagonalRows(WallpaperGroup group, const RasterImage& tile)
      : group_(group),
        tile_(tile),
        w_(HexagonOfTile(tile.Width()).w),
        h_(HexagonOfTile(tile.Width()).h),
        d_(2 * w_ * h_),
        turns_(TurnsBackToSlotZero(w_, h_)),
        foldsBySign_(group == WallpaperGroup::P31m || group == WallpaperGroup::P6m) {}

  // Row y of the unit, 0 <= y < 3h.
  void Fill(int y, std::uint8_t* row) const {
    const i64 y2 = 2 * i64{y} + 1;
    const i64 width = 2 * w_;
    for (i64 x = 0; x < width;) {
      const i64 end = FillRun(y2, x, width, row);
      if (end <= x) throw std::logic_error("A hexagonal run made no progress");
      x = end;
    }
  }

 private:
  struct Place {
    i64 cx, dy;  // the hexagon's centre column and the doubled row offset from its centre
    int slot;
  };

  // The hexagon and slot of pixel x in the row with doubled centre row y2:
  // the hexagon whose vertical edges enclose x in one of the two centre
  // rows nearest, whichever also has it inside its slanted edges.
  Place Locate(i64 y2, i64 x) const {
    const i64 b0 = FloorDiv(y2, 6 * h_);
    for (const i64 b : {b0, b0 + 1}) {
      const i64 dy = y2 - 6 * h_ * b;
      const i64 a = FloorDiv(x + w_ - w_ * b, 2 * w_);
      const i64 cx = 2 * w_ * a + w_ * b;
      const i64 dx = 2 * x + 1 - 2 * cx;
      if (h_ * std::abs(dx) + w_ * std::abs(dy) < 4 * w_ * h_) return {cx, dy, SlotOf(dx, dy)};
    }
    throw std::logic_error("A pixel outside every hexagon");
  }

  int SlotOf(i64 dx, i64 dy) const {
    if (w_ * std::abs(dy) < h_ * std::abs(dx)) return dx > 0 ? 0 : 3;
    if (dy < 0) return dx > 0 ? 1 : 2;
    return dx > 0 ? 5 : 4;
  }

  // The first x right of the place's start where it leaves its hexagon or
  // slot: at DX = 2x + 1 - 2cx, the borders are h DX = +-w|DY|, DX = 0,
  // h DX = 4wh - w|DY| and x = cx + w.
  i64 SlotEnd(const Place& place) const {
    const i64 ady = std::abs(place.dy);
    const i64 firstXWhereHdxReaches = 2 * h_ * place.cx - h_;  // h DX >= t  <=>  2h x >= t + this
    i64 end = std::min(place.cx + w_, CeilDiv(4 * w_ * h_ - w_ * ady + firstXWhereHdxReaches, 2 * h_));
    switch (place.slot) {
      case 3: end = std::min(end, CeilDiv(-w_ * ady + firstXWhereHdxReaches, 2 * h_)); break;
      case 2:
      case 4: end = std::min(end, place.cx); break;
      case 1:
      case 5: end = std::min(end, CeilDiv(w_ * ady + firstXWhereHdxReaches, 2 * h_)); break;
      default: break;
    }
    return end;
  }

  // Fills the run starting at x, up to the row's width; returns its end.
  i64 FillRun(i64 y2, i64 x, i64 width, std::uint8_t* row) const {
    const Place place = Locate(y2, x);
    const Matrix& turn = turns_[static_cast<std::size_t>(place.slot)];
    const i64 dx = 2 * x + 1 - 2 * place.cx;
    // qy along the run is p x + q; its sign decides the fold where a mirror crosses the slot.
    const i64 p = 2 * turn.yx;
    const i64 qy = turn.yx * dx + turn.yy * place.dy;
    const int side = qy != 0 ? (qy > 0 ? 1 : -1) : (p >= 0 ? 1 : -1);
    i64 end = std::min(width, SlotEnd(place));
    if (foldsBySign_ && side * p < 0) end = std::min(end, FloorDiv(side * (qy - p * x), -side * p) + 1);
    const SlotFold fold = FoldOfSlot(group_, place.slot, side);
    CopyRun(turn, fold, dx, place.dy, row + 4 * x, end - x);
    return end;
  }

  // Tile pixel (floor(qx / 2), floor((2h + qy) / 2)) for each pixel of the
  // run, q = M^-k (DX, DY) with qy folded; numerators over 2D.
  void CopyRun(const Matrix& turn, SlotFold fold, i64 dx, i64 dy, std::uint8_t* to, i64 count) const {
    const i64 divisor = 2 * d_;
    const i64 sign = fold.qySign;
    Walk u(turn.xx * dx + turn.xy * dy, 2 * turn.xx, divisor);
    Walk v(2 * h_ * d_ + sign * (turn.yx * dx + turn.yy * dy), 2 * sign * turn.yx, divisor);
    const int last = tile_.Width() - 1;
    const std::uint8_t* origin = fold.halfTurned ? tile_.Row(last) + 4 * std::ptrdiff_t{last} : tile_.Row(0);
    const std::ptrdiff_t rowStep = (tile_.Row(1) - tile_.Row(0)) * (fold.halfTurned ? -1 : 1);
    const std::ptrdiff_t pixelStep = fold.halfTurned ? -4 : 4;
    for (i64 i = 0; i < count; ++i, to += 4) {
      std::memcpy(to, origin + v.quotient * rowStep + u.quotient * pixelStep, 4);
      u.Advance(divisor);
      v.Advance(divisor);
    }
  }

  WallpaperGroup group_;
  const RasterImage& tile_;
  i64 w_, h_, d_;
  std::array<Matrix, 6> turns_;
  bool foldsBySign_;  // the fold changes where qy changes sign
};

}  // namespace

RasterImage BuildHexagonalUnit(WallpaperGroup group, const RasterImage& tile) {
  const Hexagon hexagon = HexagonOfTile(tile.Width());
  RasterImage unit;
  unit.Recreate(2 * hexagon.w, 6 * hexagon.h);  // every row is written below
  const HexagonalRows rows(group, tile);
  const int halfHeight = 3 * hexagon.h;
  for (int y = 0; y < halfHeight; ++y) rows.Fill(y, unit.Row(y));
  // The lower half is the upper one moved by the lattice step (w, 3h).
  const auto halfBytes = 4 * static_cast<std::size_t>(hexagon.w);
  for (int y = halfHeight; y < unit.Height(); ++y) {
    const std::uint8_t* above = unit.Row(y - halfHeight);
    std::uint8_t* row = unit.Row(y);
    std::memcpy(row, above + halfBytes, halfBytes);
    std::memcpy(row + halfBytes, above, halfBytes);
  }
  return unit;
}

}  // namespace mosalith::detail
