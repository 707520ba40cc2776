// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/view_resampling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;
using testing::ReadsEachEdgeOf;
using testing::ReadsNothingOutside;
using testing::RegionOf;

// How much of each picture pixel lies under view pixel t along one axis,
// counted cell by cell on the grid that both pixel sizes divide: a picture
// pixel is viewLength cells long, a view pixel pictureLength cells.
std::vector<std::int64_t> CountedOverlaps(int t, int pictureLength, int viewLength) {
  std::vector<std::int64_t> overlaps(pictureLength);
  // With 3 picture pixels on 2 view pixels, view pixel 0 owns cells 0 to 2. Divided by 2 these
  // fall in picture pixels 0, 0 and 1, giving overlaps 2, 1, 0. The overlaps add up to
  // pictureLength for every t. The products are taken in 64 bits so that long sides cannot
  // overflow.
  for (std::int64_t cell = std::int64_t{t} * pictureLength; cell < std::int64_t{t + 1} * pictureLength; ++cell) {
    ++overlaps[cell / viewLength];
  }
  return overlaps;
}

// The mean over the view pixel's area, pixel by pixel, rounded half up.
Rgb ReferenceBox(const RasterImage& picture, int viewWidth, int viewHeight, int x, int y) {
  const std::vector<std::int64_t> across = CountedOverlaps(x, picture.Width(), viewWidth);
  const std::vector<std::int64_t> down = CountedOverlaps(y, picture.Height(), viewHeight);
  std::vector<int> columns, rows;  // the picture pixels under it at all
  for (int i = 0; i < picture.Width(); ++i) if (across[i] > 0) columns.push_back(i);
  for (int j = 0; j < picture.Height(); ++j) if (down[j] > 0) rows.push_back(j);
  std::int64_t r = 0, g = 0, b = 0, area = 0;
  for (const int j : rows) {
    for (const int i : columns) {
      // The axes are independent, so the shared area is the product of both overlaps. Over all
      // pixels the weights add up to picture width times height.
      const std::int64_t weight = across[i] * down[j];
      const Rgb c = picture.PixelAt(i, j);
      r += weight * c.r, g += weight * c.g, b += weight * c.b, area += weight;
    }
  }
  // Doubling both parts adds the half without fractions: a sum of 5 over an area of 2 gives (10 +
  // 2) / 4 = 3.
  const auto mean = [area](std::int64_t sum) { return static_cast<std::uint8_t>((2 * sum + area) / (2 * area)); };
  return {mean(r), mean(g), mean(b)};
}

// The area has to lie within the view, not within the picture.
struct BoxCase {
  int pictureWidth, pictureHeight;
  PixelDepth depth;
  int viewWidth, viewHeight;
  Rect area;
};

TEST(ViewResampling, BoxIsTheMeanOverEachViewPixelsArea) {
  const BoxCase cases[] = {
      {613, 461, PixelDepth::Bits24, 480, 360, {123, 77, 203, 157}},      // larger, odd, not the view's shape
      {1500, 1100, PixelDepth::Device, 480, 360, {400, 280, 480, 360}},   // the bottom-right corner
      {37, 23, PixelDepth::Bits24, 480, 360, {0, 0, 80, 80}},             // smaller: enlarged
      {37, 23, PixelDepth::Bits32, 960, 720, {250, 530, 410, 690}},       // smaller, at twice the view
      {1, 1, PixelDepth::Bits24, 480, 360, {400, 280, 480, 360}},
      {101, 3, PixelDepth::Device, 480, 360, {17, 5, 97, 85}},            // shrunk across, enlarged down
      {1, 1501, PixelDepth::Bits24, 480, 360, {100, 100, 180, 180}},      // a column, shrunk down
      {1201, 2, PixelDepth::Bits32, 960, 720, {0, 600, 160, 720}},        // a row, shrunk across
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.pictureWidth) + " x " + std::to_string(c.pictureHeight) + " to " +
                 std::to_string(c.viewWidth) + " x " + std::to_string(c.viewHeight));
    const RasterImage picture = NoiseImage(c.pictureWidth, c.pictureHeight, c.depth, 11);
    const RasterImage area = ResampleArea(picture, c.viewWidth, c.viewHeight, c.area, Resampling::Box);
    EXPECT_EQ(area.Depth(), PixelDepth::Device);
    EXPECT_EQ(FirstMismatch(area, c.area.Width(), c.area.Height(),
                            [&](int x, int y) {
                              return ReferenceBox(picture, c.viewWidth, c.viewHeight, c.area.left + x, c.area.top + y);
                            }),
              "");
  }
}

// Means that fall exactly on a half round up, channel by channel: shrunk
// two to one (0 and 1 give 1, 254 and 255 give 255), four to one (a sum of 6
// gives 2), and enlarged two to three, where the middle view pixel lies half
// on each picture pixel.
TEST(ViewResampling, BoxMeansOnAHalfRoundUp) {
  const auto picture = [](int width, int height, std::vector<Rgb> pixels) {
    return testing::ImageFrom(width, height, [=](int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; });
  };
  const RasterImage pair = picture(2, 1, {{0, 254, 10}, {1, 255, 11}});
  EXPECT_EQ(FirstMismatch(ResampleArea(pair, 1, 1, Rect{0, 0, 1, 1}, Resampling::Box), 1, 1,
                          [](int, int) { return Rgb{1, 255, 11}; }),
            "");
  const RasterImage square = picture(2, 2, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 2, 1}});  // sums 6, 8, 10
  EXPECT_EQ(FirstMismatch(ResampleArea(square, 1, 1, Rect{0, 0, 1, 1}, Resampling::Box), 1, 1,
                          [](int, int) { return Rgb{2, 2, 3}; }),
            "");
  const Rgb enlarged[] = {{0, 254, 10}, {1, 255, 11}, {1, 255, 11}};
  EXPECT_EQ(FirstMismatch(ResampleArea(pair, 3, 1, Rect{0, 0, 3, 1}, Resampling::Box), 3, 1,
                          [&](int x, int) { return enlarged[x]; }),
            "");
}

// With equal sizes each view pixel covers exactly one picture pixel, so the mean is that pixel and
// no rounding may touch it.
TEST(ViewResampling, BoxKeepsAPictureOfTheViewsSizeAndReadsAColourTable) {
  RasterImage picture = NoiseImage(160, 120, PixelDepth::Bits24, 3);
  RasterImage indexed = RasterImage::Sized(160, 120, PixelDepth::Indexed8);
  indexed.SetPalette({{10, 20, 30}, {250, 1, 2}, {0, 128, 255}});
  for (int y = 0; y < 120; ++y) {
    // The remainder stays between 0 and 2, inside the three-colour table.
    for (int x = 0; x < 160; ++x) indexed.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 3);
  }
  for (const RasterImage* source : {&picture, &indexed}) {
    const Rect area{31, 17, 151, 118};
    const RasterImage copied = ResampleArea(*source, 160, 120, area, Resampling::Box);
    EXPECT_EQ(FirstMismatch(copied, area.Width(), area.Height(),
                            [&](int x, int y) { return source->PixelAt(area.left + x, area.top + y); }),
              "");
  }
}

TEST(ViewResampling, NearestIsTheStretchedViewsArea) {
  for (const auto& [width, height] : {std::pair{613, 461}, std::pair{37, 23}}) {
    const RasterImage picture = NoiseImage(width, height, PixelDepth::Bits24, 5);
    // The reference stretches the picture over the whole view and then looks at the area. Source
    // positions must therefore be worked out from the view's origin; starting afresh at the area's
    // corner could pick other pixels.
    RasterImage view = RasterImage::Sized(960, 720);
    StampScaled(view, Rect{0, 0, 960, 720}, picture);
    const Rect area{250, 530, 410, 690};
    EXPECT_EQ(FirstMismatch(ResampleArea(picture, 960, 720, area, Resampling::Nearest), area.Width(), area.Height(),
                            [&](int x, int y) { return view.PixelAt(area.left + x, area.top + y); }),
              "");
  }
}

// There is nothing to sample, yet the result still has the area's full size.
TEST(ViewResampling, AnEmptyPictureGivesWhite) {
  for (const Resampling how : {Resampling::Box, Resampling::Nearest}) {
    EXPECT_EQ(FirstMismatch(ResampleArea(RasterImage(), 480, 360, Rect{0, 0, 80, 80}, how), 80, 80,
                            [](int, int) { return clWhite; }),
              "");
  }
}

// A JPEG will be decoded only as far as PictureAreaRead: the pixels outside
// it must not matter, and its first and last rows and columns must.
TEST(ViewResampling, ReadsExactlyTheAreaItCounts) {
  struct Case {
    int width, height, viewWidth, viewHeight;
    Rect area;
  };
  const Case cases[] = {
      {130, 997, 480, 360, Rect{40, 77, 120, 157}},     {23, 23, 720, 720, Rect{530, 530, 610, 610}},
      {720, 720, 720, 720, Rect{100, 100, 180, 180}},   {1000, 1000, 1440, 1440, Rect{1, 1, 81, 81}},
      {3000, 2000, 960, 720, Rect{560, 0, 720, 160}},   {641, 479, 480, 360, Rect{400, 280, 480, 360}},
  };
  for (const Resampling how : {Resampling::Box, Resampling::Nearest}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " to " + std::to_string(c.viewWidth) +
                   " x " + std::to_string(c.viewHeight) + (how == Resampling::Box ? ", box" : ", nearest"));
      const Rect read = PictureAreaRead(c.width, c.height, c.viewWidth, c.viewHeight, c.area, how);
      ASSERT_TRUE(read.left >= 0 && read.top >= 0 && read.right <= c.width && read.bottom <= c.height);
      ASSERT_TRUE(read.left < read.right && read.top < read.bottom);
      const RasterImage picture = NoiseImage(c.width, c.height, PixelDepth::Bits24, 7);
      const auto resample = [&](const RasterImage& p) { return ResampleArea(p, c.viewWidth, c.viewHeight, c.area, how); };
      EXPECT_EQ(ReadsNothingOutside(resample, picture, read), "");
      EXPECT_EQ(ReadsEachEdgeOf(resample, picture, read), "");
      // A region of just that area gives the same pixels; one that falls
      // short of it on any side is refused rather than read past.
      const RasterImage whole = resample(picture);
      const PictureRegion region = RegionOf(picture, read);
      EXPECT_EQ(FirstMismatch(ResampleArea(region, c.viewWidth, c.viewHeight, c.area, how), whole), "");
      for (const Rect shorter : {Rect{read.left + 1, read.top, read.right, read.bottom},
                                 Rect{read.left, read.top + 1, read.right, read.bottom},
                                 Rect{read.left, read.top, read.right - 1, read.bottom},
                                 Rect{read.left, read.top, read.right, read.bottom - 1}}) {
        EXPECT_THROW(ResampleArea(RegionOf(picture, shorter), c.viewWidth, c.viewHeight, c.area, how),
                     std::invalid_argument);
      }
    }
  }
}

}  // namespace
}  // namespace mosalith
