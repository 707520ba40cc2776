// SPDX-License-Identifier: GPL-3.0-or-later
// Every limit on what a picture file may claim, exactly at its boundary:
// accepted at it, refused one over, judged from the headers alone.

#include "pictures/picture_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pictures/bitmap_header.h"
#include "pictures/picture_reader_choice.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::BitmapClaiming;
using testing::Put16;
using testing::Put32;
using Bytes = std::vector<std::uint8_t>;

std::string TooLarge(std::int64_t width, std::int64_t height) {
  return "Picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels (at most 134217728 pixels)";
}

// 134217729 pixels = 3 x 44739243 = 1539 x 87211: one pixel over the limit.
struct SizeCase {
  std::int64_t width, height;
  bool accepted;
};
constexpr SizeCase kSizeCases[] = {
    {16384, 8192, true},  {8192, 16384, true},  {1, 134217728, true}, {134217728, 1, true},
    {16384, 8193, false}, {16385, 8192, false}, {3, 44739243, false}, {1539, 87211, false},
    {1, 134217729, false}, {0, 134217729, true},
};

std::string SizeFailure(std::int64_t width, std::int64_t height) {
  try {
    CheckPictureSize(width, height);
  } catch (const PictureError& e) {
    return e.what();
  }
  return "";
}

TEST(PictureLimits, PixelLimitIsAcceptedExactlyAndRefusedOnePixelOver) {
  EXPECT_EQ(kMaxPicturePixels, 134217728);
  for (const SizeCase& c : kSizeCases) {
    EXPECT_EQ(SizeFailure(c.width, c.height), c.accepted ? "" : TooLarge(c.width, c.height))
        << c.width << " x " << c.height;
  }
}

// The 12-byte header of OS/2 bitmaps, with 16-bit sizes.
Bytes CoreBitmapClaiming(std::uint16_t width, std::uint16_t height) {
  Bytes b(26, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, 26), Put32(b, 10, 26), Put32(b, 14, 12);
  Put16(b, 18, width), Put16(b, 20, height), Put16(b, 22, 1), Put16(b, 24, 24);
  return b;
}

TEST(PictureLimits, BitmapHeadersAreAcceptedAtThePixelLimitAndRefusedOver) {
  for (const SizeCase& c : kSizeCases) {
    if (c.width == 0 || c.width > INT32_MAX || c.height > INT32_MAX) continue;  // no valid header for these
    const auto w = static_cast<std::int32_t>(c.width), h = static_cast<std::int32_t>(c.height);
    for (const Bytes& file : {BitmapClaiming(w, h), BitmapClaiming(w, -h)}) {  // bottom-up and top-down rows
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
      if (c.accepted) {
        const BitmapHeader header = ReadBitmapHeader(file);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
      } else {
        try {
          ReadBitmapHeader(file);
          ADD_FAILURE() << "accepted";
        } catch (const PictureError& e) {
          EXPECT_EQ(e.what(), TooLarge(c.width, c.height));
        }
      }
    }
  }
  EXPECT_EQ(ReadBitmapHeader(CoreBitmapClaiming(16384, 8192)).height, 8192);
  EXPECT_THROW(ReadBitmapHeader(CoreBitmapClaiming(16384, 8193)), PictureError);
}

// The headers are read whole and no further: the core header's 12 bytes,
// the info header's 40.
TEST(PictureLimits, BitmapHeadersEndingAtTheLastByteAreReadAndOneByteShortAreNot) {
  const struct {
    Bytes file;
    std::ptrdiff_t needed;
  } cases[] = {{CoreBitmapClaiming(16, 8), 14 + 12}, {BitmapClaiming(16, 8), 14 + 40}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReadBitmapHeader(Bytes(c.file.begin(), c.file.begin() + c.needed)).width, 16) << c.needed;
    try {
      ReadBitmapHeader(Bytes(c.file.begin(), c.file.begin() + c.needed - 1));
      ADD_FAILURE() << c.needed - 1 << " bytes accepted";
    } catch (const PictureError& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
  }
}

// A file of exactly 1 GiB loads through every door, as its picture; one byte
// more is refused unread. The files are sparse (a small picture and zeros to
// the size), and the readers read only as far as the picture goes.
TEST(PictureLimits, FileOfOneGibibyteLoadsThroughEveryDoorAndOneByteMoreIsRefused) {
  EXPECT_EQ(kMaxPictureFileBytes, std::int64_t{1} << 30);
  testing::TempDir dir;
  const RasterImage picture = testing::NoiseImage(5, 3, PixelDepth::Bits24, 1);
  for (const std::string name : {"picture.bmp", "picture.png", "picture.jpg"}) {
    WritePictureFile(dir.Path(name), picture);
  }
  const auto byContent = [](const std::string& path, PictureHolder& holder) { LoadPictureByContent(path, holder); };
  const auto byName = [](const std::string& path, PictureHolder& holder) { LoadPictureFile(path, holder); };
  const auto asJpeg = [](const std::string& path, PictureHolder& holder) { LoadJpegFile(path, holder.Bitmap()); };
  const struct {
    std::string name;
    std::function<void(const std::string&, PictureHolder&)> load;
  } doors[] = {{"picture.bmp", byContent}, {"picture.png", byContent}, {"picture.jpg", byContent},
               {"picture.bmp", byName},    {"picture.jpg", byName},    {"picture.jpg", asJpeg}};
  for (const auto& door : doors) {
    for (const std::int64_t size : {kMaxPictureFileBytes, kMaxPictureFileBytes + 1}) {
      SCOPED_TRACE(door.name + " of " + std::to_string(size) + " bytes");
      const std::string path = dir.Path("padded-" + door.name);
      std::filesystem::copy_file(dir.Path(door.name), path, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
      PictureHolder holder(4, 4);
      AssignImage(holder.Bitmap(), testing::FourColours(PixelDepth::Bits24));
      const std::string failure = testing::FailureOf([&] { door.load(path, holder); });
      if (size == kMaxPictureFileBytes) {
        EXPECT_EQ(failure, "");
      } else {
        EXPECT_EQ(failure, "File " + path + " is too large (more than 1 GiB)");
        EXPECT_EQ(testing::FirstMismatch(holder.Bitmap(), testing::FourColours(PixelDepth::Bits24)), "");
      }
    }
  }
  EXPECT_NO_THROW(CheckPictureFileSize("a.jpg", std::int64_t{1} << 30));
}

}  // namespace
}  // namespace mosalith
