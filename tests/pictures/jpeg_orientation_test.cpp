// SPDX-License-Identifier: GPL-3.0-or-later
// Photos whose Exif block says the camera was turned load upright; files
// without one, or with one that is damaged or lies, load as stored.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pictures/exif_orientation.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_sources.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::EncodeJpeg;
using testing::ExifBlock;
using testing::FirstMismatch;
using testing::WithApp1;

// Indexed by tag value minus one. Values 5 to 8, the second half of the table, exchange width and
// height.
constexpr Orientation kByValue[] = {kAsCaptured,        kMirroredLeftRight, kTurnedHalf,      kMirroredTopBottom,
                                    kTransposed,        kTurnedClockwise,   kTransposedAcrossAntiDiagonal,
                                    kTurnedCounterclockwise};

// Every byte of every pixel, the sizes, depth and colour table.
std::string Difference(const RasterImage& got, const RasterImage& want) {
  // The shape must be compared first: the row loop below takes its bounds from got alone and would
  // read outside want if the sizes or depths differed.
  if (got.Width() != want.Width() || got.Height() != want.Height() || got.Depth() != want.Depth()) return "shape";
  // Indexed pixels can be equal byte for byte and still show other colours, so the tables have to
  // match too.
  if (got.Palette() != want.Palette()) return "colour table";
  // Only the bytes that hold pixels count: 13 pixels at 24 bits are 39 bytes, and any padding
  // after them is left out.
  const auto bytes = static_cast<std::size_t>(got.Width() * BytesPerPixel(got.Depth()));
  for (int y = 0; y < got.Height(); ++y) {
    if (std::memcmp(got.Row(y), want.Row(y), bytes) != 0) return "row " + std::to_string(y);
  }
  return "";
}

// Both sides of the comparison decode the same compressed data, so JPEG losses cancel out and the
// match can be exact.
TEST(JpegOrientation, EachOrientationTurnsTheStoredPictureAsItsTagSays) {
  // An asymmetric noise picture of odd sides, in colour and in gray.
  const RasterImage picture = testing::NoiseImage(13, 7, PixelDepth::Bits24, 29);
  for (testing::JpegKind kind : {testing::JpegKind::Colour, testing::JpegKind::Gray}) {
    const Bytes jpeg = EncodeJpeg(picture, {.kind = kind});
    const RasterImage stored = DecodeJpeg(jpeg);
    // Without an Exif block the width stays 13, which makes this decode the unturned starting
    // point.
    ASSERT_EQ(stored.Width(), 13);
    for (int value = 1; value <= 8; ++value) {
      SCOPED_TRACE("orientation " + std::to_string(value) + (kind == testing::JpegKind::Gray ? ", gray" : ""));
      // Even values are written big-endian and odd ones little-endian, so both byte orders pass
      // through the whole decoder.
      const RasterImage upright = DecodeJpeg(WithApp1(jpeg, ExifBlock(value, value % 2 == 0)));
      EXPECT_EQ(Difference(upright, OrientedPicture(stored, kByValue[value - 1])), "");
    }
  }
}

TEST(JpegOrientation, FilesWithoutOrWithADamagedExifBlockLoadAsStored) {
  const Bytes jpeg = EncodeJpeg(testing::NoiseImage(11, 6, PixelDepth::Bits24, 3));
  const RasterImage stored = DecodeJpeg(jpeg);
  Bytes truncated = ExifBlock(6);
  truncated.resize(truncated.size() - 5);  // its directory runs past the block
  // Another kind of data that is also carried in an APP1 segment, so the marker alone must not be
  // taken for Exif.
  const Bytes xmp{'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b', 'e', '.', 'c', 'o', 'm', 0};
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"orientation 0", WithApp1(jpeg, ExifBlock(0))},
      {"orientation 9", WithApp1(jpeg, ExifBlock(9))},
      {"a truncated block", WithApp1(jpeg, truncated)},
      {"not Exif", WithApp1(jpeg, xmp)},
      {"an empty segment", WithApp1(jpeg, {})},
  };
  for (const auto& c : cases) EXPECT_EQ(Difference(DecodeJpeg(c.file), stored), "") << c.name;
}

TEST(JpegOrientation, TheFirstExifBlockCountsWhateverComesBefore) {
  const Bytes jpeg = EncodeJpeg(testing::NoiseImage(9, 5, PixelDepth::Bits24, 4));
  const RasterImage stored = DecodeJpeg(jpeg);
  const Bytes xmp{'h', 't', 't', 'p', ':', '/', '/', 'x', 0};
  // Each call puts its segment ahead of the earlier ones, so the file holds the other data, then
  // value 6, then value 3. The expected clockwise turn is that of value 6.
  const Bytes file = WithApp1(WithApp1(WithApp1(jpeg, ExifBlock(3)), ExifBlock(6)), xmp);
  EXPECT_EQ(Difference(DecodeJpeg(file), OrientedPicture(stored, kTurnedClockwise)), "");
}

// The failure of an ordinary skipped segment is taken as the measure, so the test does not depend
// on the wording of the message.
TEST(JpegOrientation, AFileEndingInsideItsExifBlockFailsAsWithAnyOtherSegment) {
  const Bytes jpeg = EncodeJpeg(testing::NoiseImage(9, 5, PixelDepth::Bits24, 4));
  Bytes other = ExifBlock(6);
  other[3] = 'g';  // "Exig": the same bytes, skipped as libjpeg skips them
  const auto cut = [](Bytes file) {
    file.resize(2 + 4 + 20);  // SOI, the segment's marker and length, and part of its block
    return file;
  };
  // The cut leaves 26 bytes, 20 of them from the block. The check for a non-empty message keeps
  // two successful decodes from passing as equal failures.
  const std::string failure = testing::FailureOf([&] { DecodeJpeg(cut(WithApp1(jpeg, other))); });
  EXPECT_NE(failure, "");
  EXPECT_EQ(testing::FailureOf([&] { DecodeJpeg(cut(WithApp1(jpeg, ExifBlock(6)))); }), failure);
}

// An area of the upright picture comes from the matching area of the stored
// one, decoded and turned: every place shows the whole upright decode.
TEST(JpegOrientation, RegionsAreThoseOfTheUprightPicture) {
  for (testing::JpegKind kind : {testing::JpegKind::Colour, testing::JpegKind::Gray}) {
    // Neither 75 nor 46 is a multiple of 8, so the last blocks on the right and at the bottom lie
    // partly outside the stored picture, and turning moves those edges elsewhere.
    const Bytes plain = EncodeJpeg(testing::NoiseImage(75, 46, PixelDepth::Bits24, 8), {.kind = kind});
    for (int value = 1; value <= 8; ++value) {
      SCOPED_TRACE("orientation " + std::to_string(value) + (kind == testing::JpegKind::Gray ? ", gray" : ""));
      const Bytes jpeg = WithApp1(plain, ExifBlock(value));
      const RasterImage upright = DecodeJpeg(jpeg);
      // Values from 5 on exchange the sides, so the stored 75 x 46 becomes 46 x 75.
      ASSERT_EQ(upright.Width(), value >= 5 ? 46 : 75);
      for (const Rect place : testing::PlacesIn(upright.Width(), upright.Height())) {
        // The callback is given the upright size and answers with a place in upright coordinates;
        // the caller never deals with the stored layout.
        const PictureRegion region = DecodeJpegRegion(jpeg, [&](int width, int height) {
          EXPECT_EQ(width, upright.Width());
          EXPECT_EQ(height, upright.Height());
          return place;
        });
        EXPECT_EQ(testing::RegionMismatch(region, upright, place), "")
            << place.left << "," << place.top << " to " << place.right << "," << place.bottom;
      }
    }
  }
}

TEST(JpegOrientation, FilesLoadUprightThroughTheLoaders) {
  const testing::TempDir dir;
  const Bytes jpeg = EncodeJpeg(testing::NoiseImage(12, 5, PixelDepth::Bits24, 6));
  // Value 8 is the last entry of kByValue, the counterclockwise turn, so the stored 12 x 5 picture
  // is expected as 5 x 12.
  const RasterImage upright = OrientedPicture(DecodeJpeg(jpeg), kTurnedCounterclockwise);
  const std::string path = dir.Write("hochkant.jpg", WithApp1(jpeg, ExifBlock(8)));
  RasterImage loaded;
  LoadJpegFile(path, loaded);
  EXPECT_EQ(Difference(loaded, upright), "");
}

}  // namespace
}  // namespace mosalith
