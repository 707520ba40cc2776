// SPDX-License-Identifier: GPL-3.0-or-later
// Each wallpaper group's symmetries as pixel permutations: built from an
// index tile, the pattern shows at every pixel the tile pixel it comes
// from, so an element holds exactly when it maps the pattern onto itself
// with no pixel changed. The elements a group must not have move some.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/wallpaper_groups.h"
#include "wallpaper_index_tile.h"

namespace mosalith {
namespace {

using testing::IndexTile;
using testing::RepeatedUnit;

// (x, y) -> (xx x + xy y + x0, yx x + yy y + y0) on pixel indices.
struct Element {
  std::string name;
  int xx, xy, yx, yy;
  int x0, y0;
};

// Lines and centres lie on pixel edges and corners unless said otherwise.
Element Translation(int dx, int dy) {
  return {"translation (" + std::to_string(dx) + ", " + std::to_string(dy) + ")", 1, 0, 0, 1, dx, dy};
}
Element MirrorAcross(int x) { return {"mirror x = " + std::to_string(x), -1, 0, 0, 1, 2 * x - 1, 0}; }
Element MirrorDown(int y) { return {"mirror y = " + std::to_string(y), 1, 0, 0, -1, 0, 2 * y - 1}; }
Element GlideDown(int x, int shift) {
  return {"glide x = " + std::to_string(x) + " by " + std::to_string(shift), -1, 0, 0, 1, 2 * x - 1, shift};
}
Element GlideAcross(int y, int shift) {
  return {"glide y = " + std::to_string(y) + " by " + std::to_string(shift), 1, 0, 0, -1, shift, 2 * y - 1};
}
Element HalfTurn(int x, int y) {
  return {"half-turn at (" + std::to_string(x) + ", " + std::to_string(y) + ")", -1, 0, 0, -1, 2 * x - 1, 2 * y - 1};
}
Element QuarterTurn(int x, int y) {
  return {"quarter turn at (" + std::to_string(x) + ", " + std::to_string(y) + ")", 0, -1, 1, 0, x + y - 1, y - x};
}
// The diagonal mirrors pass through pixel centres: x - y = c and x + y = c.
Element MirrorFalling(int c) { return {"mirror x - y = " + std::to_string(c), 0, 1, 1, 0, c, -c}; }
Element MirrorRising(int c) { return {"mirror x + y = " + std::to_string(c), 0, -1, -1, 0, c - 1, c - 1}; }

struct GroupCase {
  WallpaperGroup group;
  std::vector<Element> holds, fails;
};

// Every element maps the lattice onto itself, so checking one unit's worth
// of pixels covers the whole plane.
int MovedPixels(const RasterImage& unit, const Element& e) {
  const RepeatedUnit pattern{unit};
  int moved = 0;
  for (int y = 0; y < unit.Height(); ++y) {
    for (int x = 0; x < unit.Width(); ++x) {
      const std::int64_t tx = std::int64_t{e.xx} * x + std::int64_t{e.xy} * y + e.x0;
      const std::int64_t ty = std::int64_t{e.yx} * x + std::int64_t{e.yy} * y + e.y0;
      if (pattern.At(tx, ty) != pattern.At(x, y)) ++moved;
    }
  }
  return moved;
}

std::vector<GroupCase> SquareCases(int n) {
  using G = WallpaperGroup;
  const int half = n / 2;
  return {
      {G::P1, {Translation(n, 0), Translation(0, n)}, {HalfTurn(0, 0), MirrorAcross(0), Translation(half, 0)}},
      {G::P2,
       {HalfTurn(0, 0), HalfTurn(n, half), HalfTurn(3 * n, 5 * half)},
       {MirrorAcross(0), MirrorDown(0), HalfTurn(half, 0), Translation(n, 0)}},
      {G::Pm,
       {MirrorAcross(0), MirrorAcross(n), MirrorAcross(5 * n)},
       {Translation(n, 0), MirrorDown(0), HalfTurn(0, 0)}},
      {G::Pg, {GlideDown(half, n), GlideDown(3 * half, n)}, {MirrorAcross(half), Translation(0, n), MirrorAcross(0)}},
      {G::Cm,
       {MirrorAcross(0), MirrorAcross(n), GlideDown(half, n), GlideDown(3 * half, n), Translation(n, n)},
       {Translation(n, 0), Translation(0, n), MirrorDown(0), MirrorAcross(half)}},
      {G::Pmm,
       {MirrorAcross(0), MirrorAcross(n), MirrorDown(0), MirrorDown(n), HalfTurn(n, 0)},
       {QuarterTurn(0, 0), QuarterTurn(n, n), MirrorFalling(0), Translation(n, 0)}},
      {G::Pmg,
       {MirrorAcross(0), MirrorAcross(n), GlideAcross(0, n), GlideAcross(n, n), HalfTurn(half, 0),
        HalfTurn(3 * half, n)},
       {MirrorDown(0), MirrorDown(n), HalfTurn(0, 0), Translation(n, 0)}},
      {G::Pgg,
       {GlideDown(half, n), GlideDown(3 * half, n), GlideAcross(half, n), GlideAcross(3 * half, n), HalfTurn(0, 0),
        HalfTurn(n, n), HalfTurn(n, 0)},
       {MirrorAcross(half), MirrorDown(half), MirrorAcross(0), HalfTurn(half, half)}},
      {G::Cmm,
       {MirrorAcross(0), MirrorAcross(2 * n), MirrorDown(0), MirrorDown(n), HalfTurn(n, half),
        HalfTurn(3 * n, 3 * half), Translation(2 * n, n)},
       {MirrorAcross(n), Translation(2 * n, 0), HalfTurn(half, half), Translation(n, n)}},
      {G::P4,
       {QuarterTurn(0, 0), QuarterTurn(2 * n, 2 * n), QuarterTurn(n, n), QuarterTurn(3 * n, n), HalfTurn(n, 0)},
       {MirrorAcross(0), MirrorDown(n), MirrorFalling(0), MirrorRising(2 * n), QuarterTurn(n, 0)}},
      {G::P4m,
       {QuarterTurn(0, 0), QuarterTurn(n, n), MirrorAcross(0), MirrorAcross(n), MirrorDown(0), MirrorDown(n),
        MirrorFalling(0), MirrorFalling(2 * n), MirrorRising(0), MirrorRising(2 * n), MirrorRising(4 * n)},
       {Translation(n, 0), MirrorFalling(n), MirrorRising(n), QuarterTurn(n, 0)}},
      {G::P4g,
       {QuarterTurn(0, 0), QuarterTurn(n, n), QuarterTurn(2 * n, 0), MirrorRising(n), MirrorRising(3 * n),
        MirrorFalling(n), MirrorFalling(-n), HalfTurn(n, 0)},
       {MirrorAcross(0), MirrorDown(0), MirrorFalling(0), MirrorRising(2 * n), MirrorAcross(half), Translation(n, 0)}},
  };
}

// Only the translations, half-turns and the mirrors along and across the
// lattice rows are pixel permutations on the integer hexagon.
std::vector<GroupCase> HexagonalCases(int n) {
  using G = WallpaperGroup;
  const PatternPeriod unit = RepeatUnitOfGroup(G::P6, n);  // 2w x 6h
  const int w = unit.width / 2, h = unit.height / 6;
  return {
      {G::P3,
       {Translation(2 * w, 0), Translation(w, 3 * h)},
       {HalfTurn(0, 0), MirrorAcross(0), MirrorDown(0), Translation(w, 0)}},
      {G::P3m1,
       {MirrorAcross(0), MirrorAcross(w), MirrorAcross(3 * w)},
       {MirrorDown(0), MirrorDown(3 * h), HalfTurn(0, 0)}},
      {G::P31m,
       {MirrorDown(0), MirrorDown(3 * h), MirrorDown(-3 * h)},
       {MirrorAcross(0), MirrorAcross(w), HalfTurn(0, 0)}},
      {G::P6, {HalfTurn(0, 0), HalfTurn(w, 3 * h), HalfTurn(w, 0)}, {MirrorAcross(0), MirrorDown(0), HalfTurn(w, h)}},
      {G::P6m,
       {HalfTurn(0, 0), HalfTurn(w, 3 * h), MirrorAcross(0), MirrorAcross(w), MirrorDown(0), MirrorDown(3 * h)},
       {MirrorDown(h), HalfTurn(w, h), Translation(w, 0)}},
  };
}

class SymmetriesAtScale : public ::testing::TestWithParam<int> {};

TEST_P(SymmetriesAtScale, HoldExactlyAndNoOthers) {
  const int side = 80 * GetParam();
  const RasterImage tile = IndexTile(side);
  std::vector<GroupCase> cases = SquareCases(side);
  for (GroupCase& c : HexagonalCases(side)) cases.push_back(std::move(c));
  for (const GroupCase& c : cases) {
    const RasterImage unit = BuildRepeatUnit(c.group, tile);
    const std::string name(WallpaperGroups()[static_cast<std::size_t>(c.group)].name);
    for (const Element& e : c.holds) EXPECT_EQ(MovedPixels(unit, e), 0) << name << ": " << e.name;
    for (const Element& e : c.fails) EXPECT_GT(MovedPixels(unit, e), 0) << name << ": " << e.name;
  }
}

INSTANTIATE_TEST_SUITE_P(WallpaperGroups, SymmetriesAtScale, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& param) { return std::to_string(80 * param.param); });

}  // namespace
}  // namespace mosalith
