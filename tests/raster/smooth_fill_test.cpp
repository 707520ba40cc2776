// SPDX-License-Identifier: GPL-3.0-or-later
// Smooth filling: each pixel takes the colour by the exact share of its
// square inside the polygon, hand-checked at a few edge pixels; pixels the
// polygon misses, or outside the clip, stay as they were.

#include "raster/smooth_fill.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

RasterImage Black(int width, int height, PixelDepth depth) {
  RasterImage image = RasterImage::Sized(width, height, depth);
  image.Canvas() = CanvasSettings{.brushColor = clBlack, .penColor = clBlack};
  DrawRectangle(image, 0, 0, width, height);
  return image;
}

std::vector<int> RedRow(const RasterImage& image, int y) {
  std::vector<int> row;
  for (int x = 0; x < image.Width(); ++x) row.push_back(image.PixelAt(x, y).r);
  return row;
}

TEST(SmoothFill, BlendsEachPixelByItsCoveredShare) {
  for (const PixelDepth depth : {PixelDepth::Device, PixelDepth::Bits24, PixelDepth::Bits32}) {
    RasterImage image = Black(6, 3, depth);
    // x from 1.5 to 3.25 over row 0 and half of row 1: shares 1/2, 1, 1/4 and their halves.
    const std::vector<SubpixelPoint> bar{{1.5, 0}, {3.25, 0}, {3.25, 1.5}, {1.5, 1.5}};
    FillConvexPolygonSmoothly(image, Rect{0, 0, 6, 3}, bar, clWhite);
    // (255 a + 128) / 256 for a = 128, 256, 64, then 64, 128, 32.
    EXPECT_EQ(RedRow(image, 0), (std::vector<int>{0, 128, 255, 64, 0, 0}));
    EXPECT_EQ(RedRow(image, 1), (std::vector<int>{0, 64, 128, 32, 0, 0}));
    EXPECT_EQ(RedRow(image, 2), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  }
}

TEST(SmoothFill, CoversATriangleByArea) {
  const std::vector<SubpixelPoint> triangle{{0, 0}, {0, 2}, {2, 0}};  // either way round
  EXPECT_DOUBLE_EQ(CoveredShare(triangle, 0, 0), 1);
  EXPECT_DOUBLE_EQ(CoveredShare(triangle, 1, 0), 0.5);
  EXPECT_DOUBLE_EQ(CoveredShare(triangle, 0, 1), 0.5);
  EXPECT_DOUBLE_EQ(CoveredShare(triangle, 1, 1), 0);
  const std::vector<SubpixelPoint> turned{{2, 0}, {0, 2}, {0, 0}};
  EXPECT_DOUBLE_EQ(CoveredShare(turned, 1, 0), 0.5);
}

TEST(SmoothFill, ChangesNothingOutsideTheClipOrThePolygon) {
  const RasterImage noise = testing::NoiseImage(8, 8, PixelDepth::Device, 5);
  RasterImage image;
  AssignImage(image, noise);
  FillConvexPolygonSmoothly(image, Rect{2, 2, 5, 5}, std::vector<SubpixelPoint>{{-3, -3}, {20, -3}, {20, 20}, {-3, 20}},
                            Rgb{1, 2, 3});
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 2 && y < 5;
      const Rgb expected = inside ? Rgb{1, 2, 3} : noise.PixelAt(x, y);
      EXPECT_EQ(image.PixelAt(x, y), expected) << x << ", " << y;
    }
  }
  // A polygon off the image, and one too thin to cover any share.
  FillConvexPolygonSmoothly(image, Rect{0, 0, 8, 8}, std::vector<SubpixelPoint>{{-9, 1}, {-1, 1}, {-1, 5}}, clWhite);
  FillConvexPolygonSmoothly(image, Rect{0, 0, 8, 8}, std::vector<SubpixelPoint>{{0.5, 0}, {0.5, 8}, {0.501, 0}},
                            clWhite);
  EXPECT_EQ(image.PixelAt(0, 3), noise.PixelAt(0, 3));
  EXPECT_EQ(image.PixelAt(0, 0), noise.PixelAt(0, 0));
  RasterImage indexed = RasterImage::Sized(4, 4, PixelDepth::Indexed8);
  EXPECT_THROW(FillConvexPolygonSmoothly(indexed, Rect{0, 0, 4, 4}, std::vector<SubpixelPoint>{{0, 0}, {4, 0}, {0, 4}},
                                         clWhite),
               RasterError);
}

}  // namespace
}  // namespace mosalith
