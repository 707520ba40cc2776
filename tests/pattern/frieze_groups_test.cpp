// SPDX-License-Identifier: GPL-3.0-or-later
// The 7 frieze groups: each band pixel for pixel against the reference
// worked out from the bands' table, the symmetries the table gives holding
// as pixel permutations and those a band must not have failing, and the
// names.

#include "pattern/frieze_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "element_maps.h"
#include "tests/support/wallpaper_reference.h"
#include "wallpaper_index_tile.h"

namespace mosalith {
namespace {

using testing::IndexOf;
using testing::IndexTile;
using testing::MovedPixels;
using testing::PixelMap;
using testing::ReflectionAlong;
using testing::TurnAbout;

// The parameter is the tile's scale: the tests take a tile of 80 times that many pixels a side,
// and every expected position is derived from that side.
class FriezesAtScale : public ::testing::TestWithParam<int> {};

TEST_P(FriezesAtScale, EveryBandPixelIsTheReferencesTilePixel) {
  const int side = 80 * GetParam();
  const RasterImage tile = IndexTile(side);
  for (const FriezeGroupInfo& info : FriezeGroups()) {
    SCOPED_TRACE(std::string(info.name));
    const RasterImage unit = BuildFriezeUnit(info.group, tile);
    const PatternPeriod period = RepeatUnitOfFrieze(info.group, side);
    // The sizes are asserted first, since the loops below run over the unit's own size and would
    // pass over pixels a unit too small lacks.
    ASSERT_EQ(unit.Width(), period.width);
    ASSERT_EQ(unit.Height(), period.height);
    // Wrong pixels are counted and reported once for each frieze; an expectation on every pixel
    // would flood the output when a band is shifted.
    int wrong = 0;
    for (int y = 0; y < unit.Height(); ++y) {
      for (int x = 0; x < unit.Width(); ++x) {
        if (IndexOf(unit.PixelAt(x, y)) != testing::TilePixelOfFrieze(info.group, side, x, y)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

struct Symmetry {
  std::string name;
  AffineMap map;
};

Symmetry Translation(int dx) { return {"translation by " + std::to_string(dx), AffineMap::Translation({dx, 0})}; }
// The axis is given by two points on it, here one above the other, so this mirror stands upright
// across the band and swaps left and right.
Symmetry MirrorAcross(int x) { return {"mirror x = " + std::to_string(x), ReflectionAlong({x, 0}, {x, 1})}; }
// This axis runs lengthwise and swaps top and bottom. Its height is a fraction because the middle
// of a tile of odd side would lie on a half.
Symmetry MirrorAlong(Fraction y) { return {"mirror y = " + std::to_string(y.ToDouble()), ReflectionAlong({0, y}, {1, y})}; }
// The third argument is the shift along the axis that follows the reflection. Doing the glide
// twice is a translation by twice the shift, so p11g, with a glide by n, repeats after 2n.
Symmetry GlideAlong(Fraction y, int shift) {
  return {"glide y = " + std::to_string(y.ToDouble()) + " by " + std::to_string(shift),
          ReflectionAlong({0, y}, {1, y}, {shift, 0})};
}
Symmetry HalfTurn(int x, Fraction y) {
  return {"half-turn at " + std::to_string(x) + ", " + std::to_string(y.ToDouble()), TurnAbout({x, y}, 2)};
}

// Both lists are needed: a band of one colour would pass everything in the first, and only the
// second shows that a band has no more symmetry than its frieze allows.
struct FriezeCase {
  FriezeGroup frieze;
  std::vector<Symmetry> holds, fails;
};

// The table's symmetries, and the nearest ones a band of another frieze
// would have.
std::vector<FriezeCase> Cases(int n) {
  using F = FriezeGroup;
  // Bands one tile high have their lengthwise axis here, at 40 for a side of 80. Those of p11m and
  // p2mm are two tiles high, so their axis lies at n, the seam between the tiles.
  const Fraction middle(n, 2);
  return {
      {F::P1, {Translation(n)}, {MirrorAcross(0), MirrorAlong(middle), HalfTurn(0, middle), GlideAlong(middle, n)}},
      {F::P11g, {GlideAlong(middle, n), GlideAlong(middle, 3 * n), Translation(2 * n)},
       {Translation(n), MirrorAlong(middle), MirrorAcross(0), HalfTurn(0, middle)}},
      {F::P1m1, {MirrorAcross(0), MirrorAcross(n), MirrorAcross(5 * n), Translation(2 * n)},
       {Translation(n), MirrorAlong(middle), HalfTurn(0, middle), MirrorAcross(n / 2)}},
      {F::P2, {HalfTurn(0, middle), HalfTurn(n, middle), HalfTurn(3 * n, middle)},
       {MirrorAcross(0), MirrorAlong(middle), HalfTurn(n / 2, middle), Translation(n)}},
      {F::P2mg,
       {MirrorAcross(n), MirrorAcross(3 * n), HalfTurn(0, middle), HalfTurn(2 * n, middle), GlideAlong(middle, 2 * n)},
       {MirrorAcross(0), MirrorAcross(2 * n), HalfTurn(n, middle), GlideAlong(middle, n), MirrorAlong(middle),
        Translation(2 * n)}},
      {F::P11m, {MirrorAlong(n), Translation(n)}, {MirrorAcross(0), HalfTurn(0, n), GlideAlong(n, n / 2)}},
      {F::P2mm, {MirrorAcross(0), MirrorAcross(n), MirrorAlong(n), HalfTurn(0, n), HalfTurn(n, n)},
       {Translation(n), HalfTurn(n / 2, n), MirrorAcross(n / 2), GlideAlong(n, n)}},
  };
}

TEST_P(FriezesAtScale, TheirSymmetriesHoldAndNoOthers) {
  const int side = 80 * GetParam();
  const RasterImage tile = IndexTile(side);
  for (const FriezeCase& c : Cases(side)) {
    const RasterImage unit = BuildFriezeUnit(c.frieze, tile);
    SCOPED_TRACE(std::string(InfoOf(c.frieze).name));
    for (const Symmetry& s : c.holds) {
      const std::optional<PixelMap> pixels = PixelMap::Of(s.map);
      // The map must exist as a pixel permutation before it is dereferenced below.
      ASSERT_TRUE(pixels) << s.name;
      EXPECT_EQ(MovedPixels(unit, *pixels, true), 0) << s.name;
    }
    for (const Symmetry& s : c.fails) {
      const std::optional<PixelMap> pixels = PixelMap::Of(s.map);
      ASSERT_TRUE(pixels) << s.name;
      // A single pixel that differs is enough to show that the symmetry is absent.
      EXPECT_GT(MovedPixels(unit, *pixels, true), 0) << s.name;
    }
  }
}

// The scales 1 and 3 give sides of 80 and 240, and the instances are named after those sides.
INSTANTIATE_TEST_SUITE_P(Friezes, FriezesAtScale, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& param) { return std::to_string(80 * param.param); });

TEST(FriezeGroups, AreFoundByNameInAnyCase) {
  for (const FriezeGroupInfo& info : FriezeGroups()) {
    std::string upper(info.name);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a signed char can hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(FindFriezeGroup(info.name), info.group);
    EXPECT_EQ(FindFriezeGroup(upper), info.group);
  }
  // The names of wallpaper groups are refused, and so is a trailing space: nothing is trimmed
  // before the comparison.
  for (const char* other : {"p4m", "pm", "p11", "", "p2mm "}) EXPECT_EQ(FindFriezeGroup(other), std::nullopt) << other;
  EXPECT_EQ(InfoOf(FriezeGroup::P2mg).orbifold, "2*∞");
}

TEST(FriezeGroups, TakeOnlyTilesOfTheGroupsSides) {
  EXPECT_THROW(BuildFriezeUnit(FriezeGroup::P2, IndexTile(100)), std::invalid_argument);
  // This tile has an accepted size, so its depth is the only reason left to refuse it.
  RasterImage wrongDepth = RasterImage::Sized(80, 80, PixelDepth::Bits24);
  EXPECT_THROW(BuildFriezeUnit(FriezeGroup::P2, wrongDepth), std::invalid_argument);
}

}  // namespace
}  // namespace mosalith
