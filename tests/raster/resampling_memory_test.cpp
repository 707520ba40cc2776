// SPDX-License-Identifier: GPL-3.0-or-later
// What box resampling takes besides its result: a program of its own, which
// counts every allocation made with new (allocation_count.h). A tall, narrow
// picture's area spans thousands of picture rows per view row, and what is
// kept of them must not grow with their number.

#include <gtest/gtest.h>

#include "raster/view_resampling.h"
#include "tests/support/allocation_count.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::largestAllocation;

// A column of 2^22 pixels, its tile at scale 4: each view row lies on some
// 2900 picture rows. Besides the 320 x 320 result (400 KiB) only a view
// row's worth of sums is kept.
TEST(ResamplingMemory, ATallPicturesAreaKeepsNoMoreThanTheViewsRows) {
  const RasterImage picture = testing::NoiseImage(1, 1 << 22, PixelDepth::Bits24, 1);
  const Rect area{800, 600, 1120, 920};
  largestAllocation = 0;
  const RasterImage tile = ResampleArea(picture, 1920, 1440, area, Resampling::Box);
  EXPECT_EQ(tile.Width(), 320);
  EXPECT_LE(largestAllocation, static_cast<std::size_t>(tile.Stride()) * 320);
}

}  // namespace
}  // namespace mosalith
