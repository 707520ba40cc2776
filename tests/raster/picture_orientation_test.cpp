// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/picture_orientation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;

// Where each orientation takes pixel (u, v) of the result from in a W x H
// picture, written out case by case as a photo viewer turns a photo.
struct Case {
  const char* name;
  Orientation orientation;
  // Here w and h are the sides of the stored picture, not of the result, even for orientations
  // that swap the sides. The lambdas capture nothing, so they convert to this plain function
  // pointer and the table can be constexpr.
  std::pair<int, int> (*source)(int u, int v, int w, int h);
};
// Worked example: turned clockwise in a 7 x 13 picture, result pixel (0, 0) comes from (0, 12),
// the stored bottom-left corner.
constexpr Case kCases[] = {
    {"as stored", kAsCaptured, [](int u, int v, int, int) { return std::pair{u, v}; }},
    {"mirrored left-right", kMirroredLeftRight, [](int u, int v, int w, int) { return std::pair{w - 1 - u, v}; }},
    {"turned half", kTurnedHalf, [](int u, int v, int w, int h) { return std::pair{w - 1 - u, h - 1 - v}; }},
    {"mirrored top-bottom", kMirroredTopBottom, [](int u, int v, int, int h) { return std::pair{u, h - 1 - v}; }},
    {"transposed", kTransposed, [](int u, int v, int, int) { return std::pair{v, u}; }},
    {"turned clockwise", kTurnedClockwise, [](int u, int v, int, int h) { return std::pair{v, h - 1 - u}; }},
    {"anti-transposed", kTransposedAcrossAntiDiagonal,
     [](int u, int v, int w, int h) { return std::pair{w - 1 - v, h - 1 - u}; }},
    {"turned counterclockwise", kTurnedCounterclockwise, [](int u, int v, int w, int) { return std::pair{w - 1 - v, u}; }},
};

// A colour-table picture whose every index differs from its neighbours'.
RasterImage IndexNoise(int width, int height, std::uint32_t seed) {
  RasterImage image;
  SetPixelDepth(image, PixelDepth::Indexed8);
  image.Recreate(width, height);
  std::vector<Rgb> palette;
  // The blue value wraps modulo 256 (entry 37 gets 259 - 256 = 3), but red equals the index, so
  // all 256 entries differ and a wrong index shows as a wrong colour.
  for (int i = 0; i < 256; ++i) palette.push_back(Rgb{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
  image.SetPalette(palette);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    // Every pixel is written because Recreate leaves them undefined. The cast keeps the low 8
    // bits, and mt19937 gives the same sequence for the same seed everywhere, so failures repeat.
    for (int x = 0; x < width; ++x) image.Row(y)[x] = static_cast<std::uint8_t>(random());
  }
  return image;
}

TEST(OrientedPicture, TakesEveryPixelFromWhereItsOrientationSaysAtEveryDepthAndSize) {
  for (PixelDepth depth : {PixelDepth::Device, PixelDepth::Indexed8, PixelDepth::Bits24, PixelDepth::Bits32}) {
    // Odd and even sides, one row or column, and more than a band of columns.
    for (auto [w, h] : {std::pair{7, 13}, std::pair{8, 2}, std::pair{1, 5}, std::pair{5, 1}, std::pair{150, 67}}) {
      const std::uint32_t seed = static_cast<std::uint32_t>(w * 1000 + h);
      const RasterImage picture =
          depth == PixelDepth::Indexed8 ? IndexNoise(w, h, seed) : testing::NoiseImage(w, h, depth, seed);
      for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h) + " depth " +
                     std::to_string(static_cast<int>(depth)));
        const RasterImage result = OrientedPicture(picture, c.orientation);
        EXPECT_EQ(result.Depth(), depth);
        // Comparing pixels goes through the colour table, so reordered indices with a matching
        // reordered table would pass there; this check demands the same table.
        EXPECT_EQ(result.Palette(), picture.Palette());
        const bool swapped = SwapsSides(c.orientation);
        // The expected size is the turned one: 7 x 13 turned clockwise must be 13 x 7. The lambda
        // below still passes the unswapped w and h, as the sources expect.
        EXPECT_EQ(FirstMismatch(result, swapped ? h : w, swapped ? w : h,
                                [&](int u, int v) {
                                  const auto [x, y] = c.source(u, v, w, h);
                                  return picture.PixelAt(x, y);
                                }),
                  "");
      }
    }
  }
}

TEST(OrientedPicture, TurnsAsSeenOnTheScreenAndFourQuarterTurnsGiveThePictureBack) {
  // a b / c d turned clockwise is c a / d b.
  const RasterImage four = testing::FourColours(PixelDepth::Bits24);
  const RasterImage turned = OrientedPicture(four, kTurnedClockwise);
  EXPECT_EQ(turned.PixelAt(0, 0), testing::kC);
  EXPECT_EQ(turned.PixelAt(1, 0), testing::kA);
  EXPECT_EQ(turned.PixelAt(0, 1), testing::kD);
  EXPECT_EQ(turned.PixelAt(1, 1), testing::kB);

  const RasterImage picture = testing::NoiseImage(9, 4, PixelDepth::Bits24, 3);
  // One turn here and three in the loop make four. With unequal sides the size alternates between
  // 4 x 9 and 9 x 4, so a turn that forgets to swap them is caught.
  RasterImage image = OrientedPicture(picture, kTurnedClockwise);
  for (int i = 0; i < 3; ++i) image = OrientedPicture(image, kTurnedClockwise);
  EXPECT_EQ(FirstMismatch(image, picture), "");
  EXPECT_EQ(FirstMismatch(OrientedPicture(OrientedPicture(picture, kTransposed), kTransposed), picture), "");
}

TEST(OrientedPicture, KeepsRowsOnlyWhereEachRowComesFromItsOwnRow) {
  for (const Case& c : kCases) {
    // The expected answer is derived from the table: the source row must equal the result row at
    // three probes. Row 1 is the middle of three and maps to itself when mirrored top-bottom, so
    // only the probe in row 2, which then comes from row 0, rules that orientation out. The
    // transposing ones already fail at (0, 1) or (2, 1).
    const bool keeps = c.source(0, 1, 3, 3).second == 1 && c.source(2, 1, 3, 3).second == 1 &&
                       c.source(1, 2, 3, 3).second == 2;
    EXPECT_EQ(KeepsRows(c.orientation), keeps) << c.name;
  }
}

TEST(OrientedPicture, EmptyPictureStaysEmpty) {
  const RasterImage result = OrientedPicture(RasterImage(), kTurnedClockwise);
  EXPECT_TRUE(result.Empty());
}

}  // namespace
}  // namespace mosalith
