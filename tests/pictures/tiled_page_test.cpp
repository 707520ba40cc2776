// SPDX-License-Identifier: GPL-3.0-or-later
// PDF and SVG pages read back by the tests' own readers: the cell decoded
// pixel for pixel against the unit, the step and the page's size against
// the unit's and the pattern's pixels at the resolution, every length a
// hair below its exact value and never above, and the file about as small
// as the unit whatever the page's size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pictures/picture_writer.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"
#include "tests/support/written_pages.h"
#include "tests/support/written_pictures.h"

namespace mosalith {
namespace {

namespace fs = std::filesystem;
using testing::FirstMismatch;
using testing::NoiseImage;

struct PageCase {
  const char* what;
  RasterImage unit;
  int width, height, dpi;
};

std::vector<PageCase> PageCases() {
  std::vector<PageCase> cases;
  cases.push_back({"odd unit at 300 dpi", NoiseImage(7, 5, PixelDepth::Bits24, 1), 30, 20, 300});
  cases.push_back({"device depth, A4 at 254 dpi", NoiseImage(160, 138, PixelDepth::Device, 2), 2100, 2970, 254});
  cases.push_back({"one pixel at 2400 dpi", NoiseImage(1, 1, PixelDepth::Bits24, 3), 1, 1, 2400});
  cases.push_back({"smooth unit at 96 dpi", testing::PhotoLike(61, 47, 4), 500, 333, 96});
  cases.push_back({"200 inches at 37 dpi", NoiseImage(13, 3, PixelDepth::Bits32, 5), 7400, 7400, 37});
  return cases;
}

// Written below the exact value, by less than the given part of it.
::testing::AssertionResult HairBelow(double written, double exact, double part) {
  if (written <= exact && written >= exact * (1 - part)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << written << " is not within " << part << " below " << exact;
}

TEST(TiledPageTest, APdfPageTilesTheUnitAtItsPixelSize) {
  const testing::TempDir folder;
  for (const PageCase& c : PageCases()) {
    SCOPED_TRACE(c.what);
    WriteRepeatedPictureFile(folder.Path("page.pdf"), c.unit, c.width, c.height, c.dpi);
    const testing::PdfPage page = testing::ReadPdfPage(folder.Path("page.pdf"));
    ASSERT_EQ(page.error, "");
    const double points = 72.0 / c.dpi;  // a pixel's side on the page
    EXPECT_TRUE(HairBelow(page.width, c.width * points, 1e-7));
    EXPECT_TRUE(HairBelow(page.height, c.height * points, 1e-7));
    // The step is the unit's pixels; the matrix makes them page pixels,
    // rows downward from the page's top.
    EXPECT_EQ(page.stepAcross, c.unit.Width());
    EXPECT_EQ(page.stepDown, c.unit.Height());
    EXPECT_TRUE(HairBelow(page.matrix[0], points, 1e-7));
    EXPECT_TRUE(HairBelow(-page.matrix[3], points, 1e-7));
    EXPECT_EQ(page.matrix[1], 0);
    EXPECT_EQ(page.matrix[2], 0);
    EXPECT_EQ(page.matrix[4], 0);
    EXPECT_EQ(page.matrix[5], page.height);
    // The image upright in the top-left cell, one image pixel to one page pixel.
    EXPECT_NEAR(page.imageOnPage[0], c.unit.Width() * points, 1e-6);
    EXPECT_NEAR(page.imageOnPage[3], c.unit.Height() * points, 1e-6);
    EXPECT_NEAR(page.imageOnPage[5], page.height - c.unit.Height() * points, 1e-6);
    EXPECT_EQ(page.imageOnPage[1], 0);
    EXPECT_EQ(page.imageOnPage[2], 0);
    EXPECT_EQ(page.imageOnPage[4], 0);
    EXPECT_FALSE(page.interpolated);
    EXPECT_EQ(FirstMismatch(page.cell, c.unit), "");
  }
}

TEST(TiledPageTest, AnSvgPageTilesTheUnitAtItsPixelSize) {
  const testing::TempDir folder;
  for (const PageCase& c : PageCases()) {
    SCOPED_TRACE(c.what);
    WriteRepeatedPictureFile(folder.Path("page.svg"), c.unit, c.width, c.height, c.dpi);
    const testing::SvgPage page = testing::ReadSvgPage(folder.Path("page.svg"));
    ASSERT_EQ(page.error, "");
    // The page's user space is its pixels, which the pattern fills.
    EXPECT_EQ(page.viewBox, (std::array<double, 4>{0, 0, static_cast<double>(c.width), static_cast<double>(c.height)}));
    EXPECT_EQ(page.rectWidth, c.width);
    EXPECT_EQ(page.rectHeight, c.height);
    EXPECT_EQ(page.patternWidth, c.unit.Width());
    EXPECT_EQ(page.patternHeight, c.unit.Height());
    // The printed size: CSS pixels at 96 dpi, else millimetres a hair below.
    if (c.dpi == 96) {
      EXPECT_EQ(page.width, std::to_string(c.width) + "px");
      EXPECT_EQ(page.height, std::to_string(c.height) + "px");
    } else {
      for (const auto& [written, pixels] : {std::pair{page.width, c.width}, std::pair{page.height, c.height}}) {
        ASSERT_TRUE(written.ends_with("mm")) << written;
        EXPECT_TRUE(HairBelow(std::strtod(written.c_str(), nullptr), pixels * 25.4 / c.dpi, 5e-6)) << written;
      }
    }
    EXPECT_EQ(page.imageRendering, "optimizeSpeed");
    EXPECT_EQ(page.style, "image-rendering:pixelated");
    EXPECT_EQ(FirstMismatch(page.cell, c.unit), "");
  }
}

// A corner drawn once over the tiling (the elements' cell and domain): in
// the PDF an image of its own in the page's pixel space, one pixel to a
// page pixel from the top-left corner; in the SVG an <image> after the
// rectangle. A corner larger than the page is cut to it.
TEST(TiledPageTest, APageHoldsItsCornerOnceOverTheTiling) {
  const testing::TempDir folder;
  struct Case {
    const char* what;
    int cornerWidth, cornerHeight, width, height, dpi;
  };
  const Case cases[] = {{"within the page", 23, 17, 100, 60, 300}, {"wider than the page", 50, 9, 31, 40, 96},
                        {"larger both ways", 40, 40, 12, 7, 254}};
  const RasterImage unit = NoiseImage(9, 6, PixelDepth::Bits24, 11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RasterImage corner = NoiseImage(c.cornerWidth, c.cornerHeight, PixelDepth::Bits24, 12);
    const int shownWidth = std::min(c.width, c.cornerWidth), shownHeight = std::min(c.height, c.cornerHeight);
    const auto shown = [&](int x, int y) { return corner.PixelAt(x, y); };
    WriteRepeatedPictureFile(folder.Path("page.pdf"), unit, corner, c.width, c.height, c.dpi);
    const testing::PdfPage pdf = testing::ReadPdfPage(folder.Path("page.pdf"));
    ASSERT_EQ(pdf.error, "");
    EXPECT_EQ(FirstMismatch(pdf.cell, unit), "");
    EXPECT_EQ(FirstMismatch(pdf.corner, shownWidth, shownHeight, shown), "");
    EXPECT_FALSE(pdf.cornerInterpolated);
    const double points = 72.0 / c.dpi;
    EXPECT_NEAR(pdf.cornerOnPage[0], shownWidth * points, 1e-6);
    EXPECT_NEAR(pdf.cornerOnPage[3], shownHeight * points, 1e-6);
    EXPECT_NEAR(pdf.cornerOnPage[5], pdf.height - shownHeight * points, 1e-6);
    EXPECT_EQ(pdf.cornerOnPage[1], 0);
    EXPECT_EQ(pdf.cornerOnPage[2], 0);
    EXPECT_EQ(pdf.cornerOnPage[4], 0);
    WriteRepeatedPictureFile(folder.Path("page.svg"), unit, corner, c.width, c.height, c.dpi);
    const testing::SvgPage svg = testing::ReadSvgPage(folder.Path("page.svg"));
    ASSERT_EQ(svg.error, "");
    EXPECT_EQ(FirstMismatch(svg.cell, unit), "");
    EXPECT_EQ(FirstMismatch(svg.corner, shownWidth, shownHeight, shown), "");
    EXPECT_EQ(svg.cornerX, 0);
    EXPECT_EQ(svg.cornerY, 0);
    EXPECT_EQ(svg.cornerWidth, shownWidth);
    EXPECT_EQ(svg.cornerHeight, shownHeight);
    EXPECT_EQ(svg.cornerRendering, "optimizeSpeed");
    EXPECT_EQ(svg.cornerStyle, "image-rendering:pixelated");
  }
}

// An A1 page at 600 dpi (14031 x 19866 pixels, 836 MB as a bitmap) holds
// the unit once: its PDF is the unit's PNG and a kilobyte or two, its SVG
// the PNG in base64 (four bytes for three) and as much.
TEST(TiledPageTest, ALargePageIsAboutAsSmallAsItsUnit) {
  const testing::TempDir folder;
  const RasterImage unit = testing::PhotoLike(554, 960, 6);
  WritePictureFile(folder.Path("unit.png"), unit, 600);
  const auto png = static_cast<double>(fs::file_size(folder.Path("unit.png")));
  WriteRepeatedPictureFile(folder.Path("a1.pdf"), unit, 14031, 19866, 600);
  WriteRepeatedPictureFile(folder.Path("a1.svg"), unit, 14031, 19866, 600);
  EXPECT_LT(static_cast<double>(fs::file_size(folder.Path("a1.pdf"))), png + 2048);
  EXPECT_LT(static_cast<double>(fs::file_size(folder.Path("a1.svg"))), png * 4 / 3 + 2048);
}

}  // namespace
}  // namespace mosalith
