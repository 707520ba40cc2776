// SPDX-License-Identifier: GPL-3.0-or-later
// Printed sizes in whole pixels: paper formats and lengths at several
// resolutions, worked out by hand, and the rounding where a length falls
// on half a pixel.

#include "pictures/print_size.h"

#include <gtest/gtest.h>

#include <string>

namespace mosalith {
namespace {

TEST(PrintSizeTest, PapersInPixels) {
  struct Case {
    Paper paper;
    int dpi;
    PixelSize upright;
  };
  const Case cases[] = {
      {Paper::A4, 300, {2480, 3508}},     // 2480.31 x 3507.87
      {Paper::A4, 96, {794, 1123}},       // 793.70 x 1122.52
      {Paper::A5, 10, {58, 83}},          // 58.27 x 82.68
      {Paper::A3, 150, {1754, 2480}},     // 1753.94 x 2480.31
      {Paper::A2, 600, {9921, 14031}},    // 9921.26 x 14031.496
      {Paper::A1, 2400, {56126, 79465}},  // 56125.98 x 79464.57
      {Paper::Letter, 300, {2550, 3300}},
      {Paper::Legal, 72, {612, 1008}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FormatOf(c.paper).name) + " at " + std::to_string(c.dpi));
    EXPECT_EQ(PaperPixels(c.paper, false, c.dpi), c.upright);
    EXPECT_EQ(PaperPixels(c.paper, true, c.dpi), (PixelSize{c.upright.height, c.upright.width}));
  }
}

// At 254 dpi a millimetre is exactly 10 pixels, so hundredths of a
// millimetre fall on the pixel's edges; halves go to the even pixel.
TEST(PrintSizeTest, LengthsRoundToTheNearestPixelHalvesToEven) {
  struct Case {
    Length length;
    int dpi;
    std::int64_t pixels;
  };
  const Case cases[] = {
      {{5, 2, LengthUnit::Millimetre}, 254, 0},       // 0.5 px
      {{15, 2, LengthUnit::Millimetre}, 254, 2},      // 1.5 px
      {{25, 2, LengthUnit::Millimetre}, 254, 2},      // 2.5 px
      {{249, 3, LengthUnit::Millimetre}, 254, 2},     // 2.49 px
      {{251, 3, LengthUnit::Millimetre}, 254, 3},     // 2.51 px
      {{35, 3, LengthUnit::Centimetre}, 254, 4},      // 3.5 px
      {{45, 3, LengthUnit::Centimetre}, 254, 4},      // 4.5 px
      {{5, 2, LengthUnit::Inch}, 10, 0},              // 0.5 px
      {{15, 2, LengthUnit::Inch}, 10, 2},             // 1.5 px
      {{85, 1, LengthUnit::Inch}, 2400, 20400},       // exact
      {{2000, 0, LengthUnit::Inch}, 2400, 4800000},   // far beyond any raster
      {{15, 1, LengthUnit::Pixel}, 300, 2},           // pixels ignore the resolution
      {{320, 0, LengthUnit::Pixel}, 10, 320},
      {{50800, 1, LengthUnit::Millimetre}, 2400, 480000},  // 200 inches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length.steps) + "e-" + std::to_string(c.length.decimals) + " at " +
                 std::to_string(c.dpi));
    EXPECT_EQ(PixelsOf(c.length, c.dpi), c.pixels);
  }
}

TEST(PrintSizeTest, PixelsShownAsLengths) {
  EXPECT_NEAR(LengthOf(2480, LengthUnit::Millimetre, 300), 209.97333, 1e-5);
  EXPECT_NEAR(LengthOf(2480, LengthUnit::Centimetre, 300), 20.997333, 1e-6);
  EXPECT_DOUBLE_EQ(LengthOf(2550, LengthUnit::Inch, 300), 8.5);
  EXPECT_DOUBLE_EQ(LengthOf(123, LengthUnit::Pixel, 300), 123);
}

TEST(PrintSizeTest, PapersAreFoundByNameInAnyCase) {
  EXPECT_EQ(FindPaper("a4"), Paper::A4);
  EXPECT_EQ(FindPaper("A1"), Paper::A1);
  EXPECT_EQ(FindPaper("LeTTer"), Paper::Letter);
  EXPECT_EQ(FindPaper("legal"), Paper::Legal);
  for (const char* unknown : {"", "a6", "a4,landscape", " a4", "tabloid"}) EXPECT_EQ(FindPaper(unknown), std::nullopt);
  ASSERT_EQ(PaperFormats().size(), 7u);
  for (const PaperFormat& format : PaperFormats()) EXPECT_EQ(FindPaper(format.name), format.paper);
}

}  // namespace
}  // namespace mosalith
