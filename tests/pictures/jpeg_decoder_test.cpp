// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
// jerror.h needs jpeglib.h first; it gives the library's message codes.
#include <jerror.h>

#include "pictures/picture_limits.h"
#include "pictures/picture_sources.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::DecodeReference;
using testing::EncodeJpeg;
using testing::FindMarker;
using testing::FirstMismatch;
using testing::JpegKind;
using testing::PhotoLike;

std::string FailureOf(const std::vector<std::uint8_t>& data) {
  try {
    DecodeJpeg(data);
  } catch (const PictureError& e) {
    return e.what();
  }
  return "no failure";
}

std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

// Every pixel against libjpeg's own decode of the same file with its default
// settings: catches a wrong byte order, row order, row padding or setting.
std::string MismatchWithReference(const RasterImage& decoded, const std::vector<std::uint8_t>& jpeg) {
  const testing::ReferenceDecode reference = DecodeReference(jpeg);
  return FirstMismatch(decoded, reference.width, reference.height,
                       [&](int x, int y) { return reference.At(x, y); });
}

TEST(JpegDecoder, ColourGivesTheLibraryPixelsAt24BitsInBlueGreenRedOrder) {
  // Odd sizes: rows need padding and the last MCU is partly outside.
  for (const auto& [width, height] : {std::pair{37, 23}, std::pair{640, 480}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(PhotoLike(width, height, 7));
    const RasterImage decoded = DecodeJpeg(jpeg);
    EXPECT_EQ(decoded.Depth(), PixelDepth::Bits24);
    EXPECT_EQ(MismatchWithReference(decoded, jpeg), "");
    // Blue first in memory: the pixel's bytes as the raster image stores them.
    const Rgb first = DecodeReference(jpeg).At(0, 0);
    const std::uint8_t* p = PixelRow(decoded, 0);
    EXPECT_EQ((Rgb{p[2], p[1], p[0]}), first);
  }
}

TEST(JpegDecoder, ProgressiveFileDecodesCompletelyToTheBaselinePixels) {
  // Progressive scans carry the same coefficients as the baseline file, so a
  // complete decode is pixel for pixel the baseline one.
  const RasterImage picture = PhotoLike(61, 45, 3);
  const std::vector<std::uint8_t> progressive = EncodeJpeg(picture, {.progressive = true});
  EXPECT_TRUE(ReadJpegHeader(progressive).progressive);
  EXPECT_FALSE(ReadJpegHeader(EncodeJpeg(picture)).progressive);
  EXPECT_EQ(FirstMismatch(DecodeJpeg(progressive), DecodeJpeg(EncodeJpeg(picture))), "");
}

TEST(JpegDecoder, GrayscaleGivesEightBitsWithAGrayTableOfAtMost236Levels) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(PhotoLike(50, 30, 11), {.kind = JpegKind::Gray});
  EXPECT_TRUE(ReadJpegHeader(jpeg).grayscale);
  const RasterImage decoded = DecodeJpeg(jpeg);
  ASSERT_EQ(decoded.Depth(), PixelDepth::Indexed8);
  ASSERT_GE(decoded.Palette().size(), 200u);
  ASSERT_LE(decoded.Palette().size(), 236u);
  for (const Rgb entry : decoded.Palette()) {
    EXPECT_TRUE(entry.r == entry.g && entry.g == entry.b) << testing::ToString(entry);
  }
  EXPECT_EQ(decoded.Palette().front(), clBlack);
  EXPECT_EQ(decoded.Palette().back(), clWhite);
  // 236 levels with dithering stay within two steps of the full gray value.
  const testing::ReferenceDecode reference = DecodeReference(jpeg);
  ASSERT_EQ(decoded.Width(), 50);
  ASSERT_EQ(decoded.Height(), 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 50; ++x) {
      EXPECT_NEAR(decoded.PixelAt(x, y).g, reference.At(x, y).g, 3) << x << ", " << y;
    }
  }
}

TEST(JpegDecoder, FourComponentFilesAreConvertedToRgb) {
  // Flat quadrants survive JPEG almost unchanged.
  RasterImage picture = RasterImage::Sized(32, 32, PixelDepth::Bits24);
  const Rgb quadrant[2][2] = {{{200, 30, 40}, {20, 190, 60}}, {{40, 50, 210}, {250, 240, 10}}};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Rgb c = quadrant[y / 16][x / 16];
      std::uint8_t* p = PixelRow(picture, y) + 3 * x;
      p[0] = c.b, p[1] = c.g, p[2] = c.r;
    }
  }
  for (JpegKind kind : {JpegKind::Cmyk, JpegKind::Ycck}) {
    SCOPED_TRACE(kind == JpegKind::Cmyk ? "CMYK" : "YCCK");
    const RasterImage decoded = DecodeJpeg(EncodeJpeg(picture, {.kind = kind, .quality = 100}));
    ASSERT_EQ(decoded.Depth(), PixelDepth::Bits24);
    ASSERT_EQ(decoded.Width(), 32);
    // Away from the quadrant edges, where the subsampled chroma blends.
    for (int y : {3, 9, 19, 27}) {
      for (int x : {3, 9, 19, 27}) {
        const Rgb got = decoded.PixelAt(x, y), want = quadrant[y / 16][x / 16];
        EXPECT_NEAR(got.r, want.r, 4) << x << ", " << y;
        EXPECT_NEAR(got.g, want.g, 4) << x << ", " << y;
        EXPECT_NEAR(got.b, want.b, 4) << x << ", " << y;
      }
    }
  }
}

TEST(JpegDecoder, FailuresCarryTheLibraryMessageCode) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(PhotoLike(40, 40, 5));
  const std::size_t frame = FindMarker(jpeg, 0xC0), scan = FindMarker(jpeg, 0xDA);
  ASSERT_NE(scan, std::string::npos);
  std::vector<std::uint8_t> twoComponents = EncodeJpeg(PhotoLike(16, 16, 5), {.kind = JpegKind::TwoComponents});
  const struct {
    const char* what;
    std::vector<std::uint8_t> data;
    int code;
  } cases[] = {
      {"empty", {}, JERR_INPUT_EMPTY},
      {"a bitmap file", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}, JERR_NO_SOI},
      {"start-of-image marker only", {0xFF, 0xD8}, JERR_NO_IMAGE},
      {"cut before the frame header", {jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(frame)}, JERR_NO_IMAGE},
      {"cut before the image data", {jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(scan)}, JERR_SOF_NO_SOS},
      {"two components: no RGB conversion", twoComponents, JERR_CONVERSION_NOTIMPL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureOf(c.data), JpegError(c.code)) << c.what;
  }
}

TEST(JpegDecoder, DataThatEndInsideTheImageStillDecode) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(PhotoLike(96, 96, 9));
  const RasterImage whole = DecodeJpeg(jpeg);
  const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
  RasterImage truncated;
  ASSERT_NO_THROW(truncated = DecodeJpeg(cut));
  ASSERT_EQ(truncated.Width(), 96);
  ASSERT_EQ(truncated.Height(), 96);
  // The first MCU row lies well before the cut and decodes as in the whole file.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 96; ++x) ASSERT_EQ(truncated.PixelAt(x, y), whole.PixelAt(x, y)) << x << ", " << y;
  }
  EXPECT_NE(FirstMismatch(truncated, whole), "");
}

TEST(JpegDecoder, WarningsAreDroppedAndDecodingGoesOn) {
  // Stray bytes between two marker segments draw a warning from the library.
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(PhotoLike(24, 24, 2));
  const std::size_t table = FindMarker(jpeg, 0xDB);
  ASSERT_NE(table, std::string::npos);
  std::vector<std::uint8_t> noisy(jpeg);
  noisy.insert(noisy.begin() + static_cast<std::ptrdiff_t>(table), {0x12, 0x34, 0x56});
  EXPECT_EQ(FirstMismatch(DecodeJpeg(noisy), DecodeJpeg(jpeg)), "");
}

// A picture of the given size claimed in the frame header of a small file.
std::vector<std::uint8_t> ClaimingSize(int width, int height, JpegKind kind = JpegKind::Colour) {
  std::vector<std::uint8_t> jpeg = EncodeJpeg(PhotoLike(16, 16, 1), {.kind = kind});
  const std::size_t frame = FindMarker(jpeg, 0xC0);
  jpeg[frame + 5] = static_cast<std::uint8_t>(height >> 8), jpeg[frame + 6] = static_cast<std::uint8_t>(height & 0xFF);
  jpeg[frame + 7] = static_cast<std::uint8_t>(width >> 8), jpeg[frame + 8] = static_cast<std::uint8_t>(width & 0xFF);
  return jpeg;
}

TEST(JpegDecoder, HugeHeaderFailsBeforeAnyPixelMemoryIsTaken) {
  EXPECT_EQ(FailureOf(ClaimingSize(65000, 65000)),
            "Picture too large: 65000 x 65000 pixels (at most 134217728 pixels)");
  EXPECT_EQ(FailureOf(ClaimingSize(16385, 8192)),
            "Picture too large: 16385 x 8192 pixels (at most 134217728 pixels)");
  // The header alone is still readable: the limit is about decoding.
  EXPECT_EQ(ReadJpegHeader(ClaimingSize(65000, 65000)).width, 65000);
}

// Exactly at the pixel limit the size is accepted. A two-component file then
// fails at the colour conversion, which the library sets up before it takes
// any picture memory, so the boundary shows without decoding 128 Mi pixels.
TEST(JpegDecoder, PixelLimitIsAcceptedExactlyAndRefusedOneRowOver) {
  EXPECT_EQ(kMaxPicturePixels, 16384 * 8192);
  EXPECT_EQ(FailureOf(ClaimingSize(16384, 8192, JpegKind::TwoComponents)), JpegError(JERR_CONVERSION_NOTIMPL));
  EXPECT_EQ(FailureOf(ClaimingSize(8192, 16384, JpegKind::TwoComponents)), JpegError(JERR_CONVERSION_NOTIMPL));
  EXPECT_EQ(FailureOf(ClaimingSize(16384, 8193, JpegKind::TwoComponents)),
            "Picture too large: 16384 x 8193 pixels (at most 134217728 pixels)");
}

// The file with its last scan repeated: every repeat is one more scan to decode.
std::vector<std::uint8_t> WithRepeatedLastScan(int repeats) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(PhotoLike(16, 16, 4), {.progressive = true});
  std::size_t last = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) last = i;
  }
  const std::vector<std::uint8_t> scan(jpeg.begin() + static_cast<std::ptrdiff_t>(last), jpeg.end() - 2);
  std::vector<std::uint8_t> result(jpeg.begin(), jpeg.end() - 2);
  for (int i = 0; i < repeats; ++i) result.insert(result.end(), scan.begin(), scan.end());
  result.insert(result.end(), {0xFF, 0xD9});
  return result;
}

int ScanCount(const std::vector<std::uint8_t>& jpeg) {
  int scans = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) scans += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
  return scans;
}

TEST(JpegDecoder, ProgressiveFileWithTooManyScansFailsInsteadOfRunningForHours) {
  const int ownScans = ScanCount(WithRepeatedLastScan(0));
  ASSERT_EQ(ScanCount(WithRepeatedLastScan(500 - ownScans)), 500);
  EXPECT_NO_THROW(DecodeJpeg(WithRepeatedLastScan(500 - ownScans)));
  EXPECT_EQ(FailureOf(WithRepeatedLastScan(501 - ownScans)), "JPEG picture has too many scans (more than 500)");
  try {
    DecodeJpeg(WithRepeatedLastScan(501 - ownScans));
  } catch (const PictureError& e) {
    EXPECT_EQ(e.Failure(), PictureFailure::TooManyScans);
    EXPECT_EQ(e.Facts().limit, 500);
  }
}

}  // namespace
}  // namespace mosalith
