// SPDX-License-Identifier: GPL-3.0-or-later
// The wallpaper groups' repeat units: names, sizes, the unit against the
// pixel-by-pixel reference, its periods, and the window's square methods.

#include <gtest/gtest.h>

#include <string>

#include "pattern/compose.h"
#include "pattern/wallpaper_groups.h"
#include "tests/support/fixtures.h"
#include "tests/support/wallpaper_reference.h"
#include "wallpaper_index_tile.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::IndexTile;
using testing::RepeatedUnit;
using testing::TilePixel;
using testing::TilePixelOfGroup;

// Searches the table by its group field instead of indexing with the enum value, so failure
// messages stay right even if the table's order breaks. A group that has no entry gives "?", which
// is also no valid googletest name suffix, so such a group could not be instantiated as an
// EachGroup case.
std::string NameOf(WallpaperGroup group) {
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    if (info.group == group) return std::string(info.name);
  }
  return "?";
}

std::string Describe(TilePixel p) { return "(" + std::to_string(p.u) + ", " + std::to_string(p.v) + ")"; }

// The first row (of those from firstRow on, every rowStep) where the unit
// shows another tile pixel than the reference; "" when none does.
std::string FirstDifferenceFromReference(WallpaperGroup group, const RasterImage& unit, int side, int firstRow,
                                         int rowStep) {
  // Holds only a reference to the unit, so the unit has to outlive it.
  const RepeatedUnit pattern{unit};
  // rowStep must be positive, or the loop would not advance. With firstRow 5 and rowStep 97 the
  // rows are 5, 102, 199 and so on; 97 shares no factor with 80, so they fall at varying heights
  // within the tile.
  for (int y = firstRow; y < unit.Height(); y += rowStep) {
    for (int x = 0; x < unit.Width(); ++x) {
      const TilePixel got = pattern.At(x, y), want = TilePixelOfGroup(group, side, x, y);
      if (got != want) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + Describe(got) + " want " + Describe(want);
      }
    }
  }
  return "";
}

TEST(WallpaperGroups, AreListedInTableOrderAndFoundInAnyLetterCase) {
  const char* const names[] = {"p1", "p2",  "pm",  "pg", "cm",   "pmm",  "pmg", "pgg", "cmm",
                               "p4", "p4m", "p4g", "p3", "p3m1", "p31m", "p6",  "p6m"};
  // An assertion that ends the test, because the loop below indexes the table with every position
  // in names.
  ASSERT_EQ(WallpaperGroups().size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) {
    const WallpaperGroupInfo& info = WallpaperGroups()[i];
    EXPECT_EQ(info.name, names[i]);
    // The enum value doubles as the table index, and code that looks up an entry by casting the
    // group to an index depends on this.
    EXPECT_EQ(static_cast<std::size_t>(info.group), i);
    EXPECT_FALSE(info.english.empty());
    EXPECT_FALSE(info.german.empty());
    // Compares addresses, not contents: InfoOf has to hand out the table's own entry, not a copy
    // of it.
    EXPECT_EQ(&InfoOf(info.group), &info);
    EXPECT_EQ(FindWallpaperGroup(info.name), info.group);
  }
  EXPECT_EQ(FindWallpaperGroup("P31M"), WallpaperGroup::P31m);
  EXPECT_EQ(FindWallpaperGroup("pMg"), WallpaperGroup::Pmg);
  // Only a whole name counts: "p31" is a mere prefix of p31m, "cmm " has a trailing space and "p
  // 4" an inner one.
  for (const char* unknown : {"", "p5", "p4mm", "p 4", "p31", "cmm "}) {
    EXPECT_EQ(FindWallpaperGroup(unknown), std::nullopt) << '"' << unknown << '"';
  }
}

TEST(WallpaperGroups, RepeatUnitSizes) {
  struct Case {
    WallpaperGroup group;
    int scale, width, height;
  };
  // With n = 80 * scale, the square-lattice units are multiples of n: cmm at scale 3 has n = 240
  // and measures 4n x 2n = 960 x 480. The hexagonal ones are 2w x 3n, where w is the floor of (n /
  // 2) sqrt(3), raised by one if even. At scale 2 that floor is 138, so w = 139 and the width is
  // 278; at scale 3 it is 207, already odd, giving 414.
  const Case cases[] = {
      {WallpaperGroup::P1, 1, 80, 80},       {WallpaperGroup::P2, 1, 160, 80},   {WallpaperGroup::Pm, 2, 320, 160},
      {WallpaperGroup::Pg, 1, 80, 160},      {WallpaperGroup::Cm, 1, 160, 160},  {WallpaperGroup::Cmm, 3, 960, 480},
      {WallpaperGroup::P4g, 16, 2560, 2560}, {WallpaperGroup::P3, 1, 138, 240},  {WallpaperGroup::P6, 2, 278, 480},
      {WallpaperGroup::P3m1, 3, 414, 720},   {WallpaperGroup::P6m, 4, 554, 960}, {WallpaperGroup::P31m, 16, 2218, 3840},
  };
  for (const Case& c : cases) {
    const PatternPeriod unit = RepeatUnitOfGroup(c.group, 80 * c.scale);
    EXPECT_EQ(unit.width, c.width) << NameOf(c.group) << " at " << c.scale;
    EXPECT_EQ(unit.height, c.height) << NameOf(c.group) << " at " << c.scale;
  }
}

TEST(WallpaperGroups, RefuseTilesThatAreNotSquareDeviceMultiplesOf80) {
  // Zero is a multiple of 80 too, so it needs a refusal of its own.
  EXPECT_THROW(RepeatUnitOfGroup(WallpaperGroup::P1, 0), std::invalid_argument);
  EXPECT_THROW(RepeatUnitOfGroup(WallpaperGroup::P6, 120), std::invalid_argument);
  EXPECT_THROW(BuildRepeatUnit(WallpaperGroup::P2, RasterImage::Sized(100, 100)), std::invalid_argument);
  EXPECT_THROW(BuildRepeatUnit(WallpaperGroup::P2, RasterImage::Sized(80, 160)), std::invalid_argument);
  // The size is fine here; the 24-bit depth alone is the reason for the refusal.
  EXPECT_THROW(BuildRepeatUnit(WallpaperGroup::P2, RasterImage::Sized(80, 80, PixelDepth::Bits24)),
               std::invalid_argument);
  // The reference takes no negative coordinates, so the comparisons with it start at pixel (0, 0).
  EXPECT_THROW(TilePixelOfGroup(WallpaperGroup::P1, 80, -1, 0), std::invalid_argument);
}

// Carries nothing but the group parameter; each test below builds its own units, so no state
// passes between groups.
class EachGroup : public ::testing::TestWithParam<WallpaperGroup> {};

// Every pixel of the unit at three scales (the hexagon's w is odd from an
// even and from an odd floor of h sqrt(3)), and every 97th row at the
// largest scale, where the numerators need 64 bits.
TEST_P(EachGroup, UnitShowsTheReferencesTilePixels) {
  const WallpaperGroup group = GetParam();
  for (const int scale : {1, 2, 3, 16}) {
    const int side = 80 * scale;
    const RasterImage unit = BuildRepeatUnit(group, IndexTile(side));
    const PatternPeriod size = RepeatUnitOfGroup(group, side);
    // The sizes are checked first because the pixel comparison runs over the unit's own width and
    // height and would not notice rows or columns missing at its end.
    ASSERT_EQ(unit.Width(), size.width);
    ASSERT_EQ(unit.Height(), size.height);
    ASSERT_EQ(unit.Depth(), PixelDepth::Device);
    EXPECT_EQ(FirstDifferenceFromReference(group, unit, side, scale == 16 ? 5 : 0, scale == 16 ? 97 : 1), "")
        << "scale " << scale;
  }
}

// The unit repeated is the reference pattern over more than two units each
// way, and no shorter step across or down repeats it.
TEST_P(EachGroup, UnitRepeatedIsThePatternAndItsSmallestPeriod) {
  const WallpaperGroup group = GetParam();
  const RasterImage unit = BuildRepeatUnit(group, IndexTile(80));
  const RepeatedUnit pattern{unit};
  // The extra 37 columns and 11 rows make the area end partway through a repeat. For p1 the unit
  // is 80 x 80 and the area 197 x 171.
  const int width = 2 * unit.Width() + 37, height = 2 * unit.Height() + 11;
  std::string mismatch;
  // Both loop conditions test mismatch, so the scan stops at the first differing pixel and reports
  // only that one.
  for (int y = 0; y < height && mismatch.empty(); ++y) {
    for (int x = 0; x < width && mismatch.empty(); ++x) {
      if (pattern.At(x, y) != TilePixelOfGroup(group, 80, x, y)) {
        mismatch = std::to_string(x) + ", " + std::to_string(y);
      }
    }
  }
  EXPECT_EQ(mismatch, "");
  // One unit's worth of start pixels is enough, since At wraps its coordinates and both sides of
  // the comparison therefore repeat with the unit.
  auto repeatsEvery = [&](int dx, int dy) {
    for (int y = 0; y < unit.Height(); ++y) {
      for (int x = 0; x < unit.Width(); ++x) {
        if (pattern.At(x, y) != pattern.At(x + dx, y + dy)) return false;
      }
    }
    return true;
  };
  // Only steps straight across or down are ruled out. A shorter diagonal step may well exist: cm
  // at side 80 has a 160 x 160 unit, yet moving by (80, 80) maps it onto itself.
  for (int p = 1; p < unit.Width(); ++p) EXPECT_FALSE(repeatsEvery(p, 0)) << "across every " << p;
  for (int p = 1; p < unit.Height(); ++p) EXPECT_FALSE(repeatsEvery(0, p)) << "down every " << p;
}

// The suffixes come from the table's names, which must be unique and purely alphanumeric for
// googletest to accept them.
INSTANTIATE_TEST_SUITE_P(WallpaperGroups, EachGroup,
                         ::testing::Values(WallpaperGroup::P1, WallpaperGroup::P2, WallpaperGroup::Pm,
                                           WallpaperGroup::Pg, WallpaperGroup::Cm, WallpaperGroup::Pmm,
                                           WallpaperGroup::Pmg, WallpaperGroup::Pgg, WallpaperGroup::Cmm,
                                           WallpaperGroup::P4, WallpaperGroup::P4m, WallpaperGroup::P4g,
                                           WallpaperGroup::P3, WallpaperGroup::P3m1, WallpaperGroup::P31m,
                                           WallpaperGroup::P6, WallpaperGroup::P6m),
                         [](const ::testing::TestParamInfo<WallpaperGroup>& param) { return NameOf(param.param); });

// p4 is the window's square turn and pmm its square mirror, pixel for pixel,
// from the same cut-out of a 480 x 360 picture; the methods whose grid
// starts half a block on show the pattern moved by (80, 80).
TEST(WallpaperGroups, P4AndPmmAtScaleOneAreTheWindowsSquareMethods) {
  struct Case {
    WallpaperGroup group;
    int method;
    FieldCount fields;
    int shift;
  };
  constexpr FieldCount k16 = FieldCount::Sixteen, k36 = FieldCount::ThirtySix;
  // The plain and the II method swap roles with the field count: at sixteen fields the plain one
  // lines up with the unit and II is moved by 80, at thirty-six it is the other way round.
  const Case cases[] = {
      {WallpaperGroup::P4, kSquareTurn, k16, 0},       {WallpaperGroup::P4, kSquareTurnII, k36, 0},
      {WallpaperGroup::Pmm, kSquareMirror, k16, 0},    {WallpaperGroup::Pmm, kSquareMirrorII, k36, 0},
      {WallpaperGroup::P4, kSquareTurnII, k16, 80},    {WallpaperGroup::P4, kSquareTurn, k36, 80},
      {WallpaperGroup::Pmm, kSquareMirrorII, k16, 80}, {WallpaperGroup::Pmm, kSquareMirror, k36, 80},
  };
  const RasterImage picture = testing::NoiseImage(480, 360, PixelDepth::Bits24, 18);
  // The 80 x 80 cut-out reaches column 216 and row 280, so it lies wholly inside the picture.
  const int cutX = 137, cutY = 201;
  RasterImage tile = testing::ImageFrom(80, 80, [&](int u, int v) { return picture.PixelAt(cutX + u, cutY + v); });
  // BuildRepeatUnit throws on a tile that is not of device depth.
  SetPixelDepth(tile, PixelDepth::Device);
  PictureHolder tileHolder(80, 80), rosetteHolder(160, 160);
  for (const Case& c : cases) {
    const RasterImage unit = BuildRepeatUnit(c.group, tile);
    const int view = PatternViewSize(c.fields);
    const RasterImage window = ComposePattern(PatternRequest{.source = picture,
                                                             .cutX = cutX,
                                                             .cutY = cutY,
                                                             .design = PatternDesign::OfMethod(c.method, c.fields),
                                                             .viewWidth = view,
                                                             .viewHeight = view,
                                                             .tileHolder = tileHolder,
                                                             .rosetteHolder = rosetteHolder});
    // One number serves both axes because the p4 and pmm units are square, 160 x 160 for this
    // tile.
    const int period = unit.Width();
    EXPECT_EQ(FirstMismatch(window, view, view,
                            [&](int x, int y) {
                              // Adding the period before subtracting the shift keeps the dividend
                              // from going negative, where % would give a negative index. With
                              // shift 80, x = 0 reads column (0 + 160 - 80) % 160 = 80 and x = 80
                              // reads column 0.
                              return unit.PixelAt((x + period - c.shift) % period, (y + period - c.shift) % period);
                            }),
              "")
        << NameOf(c.group) << " against method " << c.method << " at " << view << " x " << view;
  }
}

}  // namespace
}  // namespace mosalith
