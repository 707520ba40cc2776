// SPDX-License-Identifier: GPL-3.0-or-later
// The textile repeats against the unit shifted by hand: every pixel of the
// layout's unit, and of the pattern it repeats into, for units of even and
// odd sides.

#include "pattern/repeat_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "raster/drawing.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;

int Wrap(int value, int modulus) { return (value % modulus + modulus) % modulus; }

// The pattern of units laid out so, by the definition: column c (counted
// in units) lowered by half a unit in every odd column, row r moved right
// by half a unit in every odd row; whole units wrap.
Rgb LaidOut(const RasterImage& unit, RepeatLayout layout, int x, int y) {
  const int w = unit.Width(), h = unit.Height();
  if (layout == RepeatLayout::HalfDrop && Wrap(x / w, 2) == 1) y -= HalfOf(h);
  if (layout == RepeatLayout::HalfBrick && Wrap(y / h, 2) == 1) x -= HalfOf(w);
  return unit.PixelAt(Wrap(x, w), Wrap(y, h));
}

TEST(RepeatLayoutTest, TheLayoutsUnitIsTheUnitShiftedByHalf) {
  struct Case {
    int width, height;
    PixelDepth depth;
  };
  const Case cases[] = {{6, 4, PixelDepth::Bits24}, {7, 5, PixelDepth::Bits24}, {160, 138, PixelDepth::Device},
                        {1, 1, PixelDepth::Bits24}, {1, 3, PixelDepth::Bits24},  {4, 1, PixelDepth::Bits32}};
  std::uint32_t seed = 1;
  for (const Case& c : cases) {
    const RasterImage unit = NoiseImage(c.width, c.height, c.depth, seed++);
    for (const RepeatLayout layout : {RepeatLayout::Straight, RepeatLayout::HalfDrop, RepeatLayout::HalfBrick}) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", layout " +
                   std::to_string(static_cast<int>(layout)));
      RasterImage copy;
      AssignImage(copy, unit);
      const RasterImage laid = UnitInLayout(std::move(copy), layout);
      const PatternPeriod size = UnitSizeInLayout({c.width, c.height}, layout);
      EXPECT_EQ(laid.Width(), size.width);
      EXPECT_EQ(laid.Height(), size.height);
      EXPECT_EQ(FirstMismatch(laid, size.width, size.height,
                              [&](int x, int y) { return LaidOut(unit, layout, x, y); }),
                "");
      // Repeated straight, it is the layout over a pattern of several units
      // each way: each column (row) shifted against the one before it.
      const int across = 5 * c.width + 3, down = 5 * c.height + 2;
      EXPECT_EQ(FirstMismatch(
                    testing::ImageFrom(across, down,
                                       [&](int x, int y) { return laid.PixelAt(x % laid.Width(), y % laid.Height()); }),
                    across, down, [&](int x, int y) { return LaidOut(unit, layout, x, y); }),
                "");
    }
  }
}

// Worked by hand on a unit 3 wide and 5 high: the second column drops by
// 2 rows, the second row moves right by 1 column.
TEST(RepeatLayoutTest, HalfOfAnOddSideIsRoundedDown) {
  EXPECT_EQ(HalfOf(5), 2);
  EXPECT_EQ(HalfOf(3), 1);
  EXPECT_EQ(HalfOf(160), 80);
  const RasterImage unit = testing::ImageFrom(3, 5, [](int x, int y) {
    return Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
  });
  RasterImage copy;
  AssignImage(copy, unit);
  const RasterImage drop = UnitInLayout(std::move(copy), RepeatLayout::HalfDrop);
  EXPECT_EQ(drop.PixelAt(3, 0), (Rgb{0, 3, 0}));  // the unit's row 3 wrapped to the top
  EXPECT_EQ(drop.PixelAt(4, 2), (Rgb{1, 0, 0}));  // its row 0 two rows down
  AssignImage(copy, unit);
  const RasterImage brick = UnitInLayout(std::move(copy), RepeatLayout::HalfBrick);
  EXPECT_EQ(brick.PixelAt(0, 5), (Rgb{2, 0, 0}));  // the unit's last column wrapped to the left
  EXPECT_EQ(brick.PixelAt(1, 9), (Rgb{0, 4, 0}));
}

}  // namespace
}  // namespace mosalith
