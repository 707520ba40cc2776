// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of a repeated picture: its size in the preview box, and every
// pixel against the mean of the repeated picture's pixels it covers, with
// or without a corner of its own.

#include <gtest/gtest.h>

#include <cstdint>

#include "raster/repeat_preview.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;

TEST(RepeatPreview, FitsInsideTheBoxWithItsAspectKept) {
  struct Case {
    int width, height, boxWidth, boxHeight;
    PreviewSize expected;
  };
  const Case cases[] = {
      {320, 320, 360, 360, {320, 320}},      // fits: its own size
      {360, 360, 360, 360, {360, 360}},      //
      {1920, 1080, 360, 360, {360, 202}},    // wide
      {2480, 3508, 360, 360, {254, 360}},    // tall
      {16384, 16384, 400, 360, {360, 360}},  // the box's shorter side rules
      {16384, 1, 360, 360, {360, 1}},        // never thinner than a pixel
      {1, 16384, 360, 360, {1, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(FitInside(c.width, c.height, c.boxWidth, c.boxHeight), c.expected);
  }
}

// Each preview pixel is the exact mean of the pixels under it, rounded half
// up; at the picture's own size, the picture itself.
// With a corner too: the picture's top-left pixels the corner's, as far as
// it and the picture reach.
TEST(RepeatPreview, EachPixelIsTheMeanOfTheRepeatedPixelsItCovers) {
  struct Case {
    int width, height;
    PreviewSize preview;
  };
  const Case cases[] = {{97, 61, {97, 61}}, {200, 120, {100, 60}}, {300, 90, {100, 30}},
                        {400, 160, {100, 40}}, {101, 67, {37, 29}}, {1000, 700, {37, 29}}};
  for (const PixelDepth depth : {PixelDepth::Bits24, PixelDepth::Device, PixelDepth::Bits32}) {
    const RasterImage unit = NoiseImage(23, 17, depth, 7);
    for (const RasterImage& corner : {RasterImage(), NoiseImage(31, 19, depth, 8), NoiseImage(450, 100, depth, 9)}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " to " << c.preview.width << ", corner "
                                          << corner.Width());
        const auto picture = [&](int x, int y) {
          return x < corner.Width() && y < corner.Height() ? corner.PixelAt(x, y)
                                                           : unit.PixelAt(x % unit.Width(), y % unit.Height());
        };
        const auto mean = [&](int px, int py) {
          const int x0 = px * c.width / c.preview.width, x1 = (px + 1) * c.width / c.preview.width;
          const int y0 = py * c.height / c.preview.height, y1 = (py + 1) * c.height / c.preview.height;
          int sum[3] = {}, n = (x1 - x0) * (y1 - y0);
          for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
              const Rgb p = picture(x, y);
              sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
            }
          }
          const auto round = [n](int s) { return static_cast<std::uint8_t>((s + n / 2) / n); };
          return Rgb{round(sum[0]), round(sum[1]), round(sum[2])};
        };
        const RasterImage preview = corner.Empty() ? ShrunkRepeat(unit, c.width, c.height, c.preview)
                                                   : ShrunkRepeat(unit, corner, c.width, c.height, c.preview);
        EXPECT_EQ(FirstMismatch(preview, c.preview.width, c.preview.height, mean), "");
      }
    }
  }
}

// A far larger picture is summed, never made: a unit of one colour stays
// that colour, and stripes one pixel wide come out even grey.
TEST(RepeatPreview, AHugePictureIsSampledEvenly) {
  const RasterImage grey = testing::ImageFrom(3, 5, [](int, int) { return Rgb{90, 91, 92}; });
  EXPECT_EQ(FirstMismatch(ShrunkRepeat(grey, 16384, 16384, {360, 360}), 360, 360,
                          [](int, int) { return Rgb{90, 91, 92}; }),
            "");
  const RasterImage stripes = testing::ImageFrom(2, 1, [](int x, int) { return x == 0 ? clBlack : clWhite; });
  const RasterImage shrunk = ShrunkRepeat(stripes, 16000, 8000, {250, 125});
  EXPECT_EQ(FirstMismatch(shrunk, 250, 125, [](int, int) { return Rgb{128, 128, 128}; }), "");
}

}  // namespace
}  // namespace mosalith
