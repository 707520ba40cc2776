// SPDX-License-Identifier: GPL-3.0-or-later
// A JPEG decoded only in the rectangle a reader needs: every pixel as in a
// whole decode, for every kind of file the program reads and every place of
// the rectangle, and damage outside it as a stopped decode treats it.

#include <gtest/gtest.h>

#include <jpeglib.h>
// jerror.h needs jpeglib.h first; it gives the library's message codes.
#include <jerror.h>

#include <string>
#include <vector>

#include "pictures/jpeg_decoder.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::EncodeJpeg;
using testing::JpegKind;
using testing::JpegOptions;
using testing::PlacesIn;
using testing::RegionMismatch;

AreaNeeded Asking(Rect area) {
  return [area](int, int) { return area; };
}

std::string Text(Rect r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Decoded whole and in each place: the places must come out as the whole.
void ExpectEveryPlaceAsInTheWhole(const Bytes& jpeg) {
  const RasterImage whole = DecodeJpeg(jpeg);
  for (const Rect place : PlacesIn(whole.Width(), whole.Height())) {
    EXPECT_EQ(RegionMismatch(DecodeJpegRegion(jpeg, Asking(place)), whole, place), "") << Text(place);
  }
}

// The data cut to a fraction of their bytes: a progressive file then stops
// in a later scan, where the library's block smoothing fills in what is
// missing from each block's neighbours.
Bytes Cut(Bytes jpeg, double kept) {
  jpeg.resize(static_cast<std::size_t>(static_cast<double>(jpeg.size()) * kept));
  return jpeg;
}

TEST(JpegRegion, EveryKindOfFileGivesTheWholeDecodesPixelsInEveryPlace) {
  const struct {
    const char* name;
    JpegOptions options;
    double kept = 1.0;
  } kinds[] = {
      {"baseline 4:2:0", {}},
      {"baseline 4:2:2", {.lumaH = 2, .lumaV = 1}},
      {"baseline 4:4:4", {.lumaH = 1, .lumaV = 1}},
      {"baseline 4:4:0", {.lumaH = 1, .lumaV = 2}},
      {"baseline 4:1:1", {.lumaH = 4, .lumaV = 1}},
      {"progressive 4:2:0", {.progressive = true}},
      {"progressive 4:2:2", {.progressive = true, .lumaH = 2, .lumaV = 1}},
      {"progressive 4:4:4", {.progressive = true, .lumaH = 1, .lumaV = 1}},
      {"progressive 4:4:0", {.progressive = true, .lumaH = 1, .lumaV = 2}},
      {"restart after every MCU", {.restartInterval = 1}},
      {"progressive 4:2:2, restart after 7 MCUs", {.progressive = true, .lumaH = 2, .lumaV = 1, .restartInterval = 7}},
      {"arithmetic coding", {.arithmetic = true}},
      {"progressive, arithmetic coding", {.progressive = true, .arithmetic = true}},
      {"gray", {.kind = JpegKind::Gray}},
      {"gray progressive", {.kind = JpegKind::Gray, .progressive = true}},
      {"CMYK", {.kind = JpegKind::Cmyk}},
      {"YCCK, its K subsampled", {.kind = JpegKind::Ycck}},
      {"CMYK progressive", {.kind = JpegKind::Cmyk, .progressive = true}},
      {"baseline 4:2:0 ending early", {}, 0.5},
      {"progressive 4:2:0 ending in a later scan", {.progressive = true}, 0.55},
      {"progressive 4:2:0 ending in a late scan", {.progressive = true}, 0.3},
      {"progressive 4:4:4 ending in a later scan", {.progressive = true, .lumaH = 1, .lumaV = 1}, 0.5},
  };
  // Not multiples of 16, one narrower than the margins decoded around a place.
  for (const auto& [width, height] : {std::pair{203, 157}, std::pair{37, 23}}) {
    const RasterImage picture = testing::NoiseImage(width, height, PixelDepth::Bits24, 41);
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(width) + " x " + std::to_string(height));
      ExpectEveryPlaceAsInTheWhole(Cut(EncodeJpeg(picture, kind.options), kind.kept));
    }
  }
}

TEST(JpegRegion, AnAreaReachingOutsideThePictureIsClippedToIt) {
  const Bytes jpeg = EncodeJpeg(testing::NoiseImage(50, 40, PixelDepth::Bits24, 3));
  const RasterImage whole = DecodeJpeg(jpeg);
  EXPECT_EQ(RegionMismatch(DecodeJpegRegion(jpeg, Asking({-20, 30, 75, 99})), whole, {0, 30, 50, 40}), "");
  const PictureRegion none = DecodeJpegRegion(jpeg, Asking({60, 10, 70, 20}));
  EXPECT_EQ(none.area.Width(), 0);
  EXPECT_TRUE(none.pixels.Empty());
}

// The file's last bytes give way to a second frame header, which the library
// finds only once the image data have been read to their end.
Bytes WithAFaultAfterItsImageData(const Bytes& jpeg) {
  const std::size_t frame = testing::FindMarker(jpeg, 0xC0);
  const std::size_t frameLength = std::size_t{jpeg[frame + 2]} << 8 | jpeg[frame + 3];
  Bytes faulty(jpeg.begin(), jpeg.end() - 2);
  faulty.insert(faulty.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(frame),
                jpeg.begin() + static_cast<std::ptrdiff_t>(frame + 2 + frameLength));
  faulty.insert(faulty.end(), {0xFF, 0xD9});
  return faulty;
}

TEST(JpegRegion, DamageBelowTheAreaGoesUnnoticedAndWithinItAsInAWholeDecode) {
  const RasterImage picture = testing::NoiseImage(120, 90, PixelDepth::Bits24, 17);
  const Bytes jpeg = EncodeJpeg(picture);
  const RasterImage whole = DecodeJpeg(jpeg);
  const Bytes faulty = WithAFaultAfterItsImageData(jpeg);
  EXPECT_EQ(testing::FailureOf([&] { DecodeJpeg(faulty); }), "JPEG error #" + std::to_string(JERR_SOF_DUPLICATE));
  // Above the bottom row the fault is never reached; down to it, it is.
  for (const Rect place : {Rect{0, 0, 30, 20}, Rect{40, 30, 120, 89}}) {
    EXPECT_EQ(RegionMismatch(DecodeJpegRegion(faulty, Asking(place)), whole, place), "") << Text(place);
  }
  EXPECT_EQ(testing::FailureOf([&] { DecodeJpegRegion(faulty, Asking({40, 30, 120, 90})); }),
            testing::FailureOf([&] { DecodeJpeg(faulty); }));

  // Bytes of the image data overwritten in the middle: the library steps
  // over them, and every place shows what the whole decode shows.
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    Bytes damaged = EncodeJpeg(picture, {.progressive = progressive});
    const std::size_t from = damaged.size() / 2;
    for (std::size_t i = from; i < from + 40; ++i) damaged[i] = static_cast<std::uint8_t>(i * 37);
    const RasterImage damagedWhole = DecodeJpeg(damaged);
    EXPECT_NE(testing::FirstMismatch(damagedWhole, whole), "");
    ExpectEveryPlaceAsInTheWhole(damaged);
  }
}

}  // namespace
}  // namespace mosalith
