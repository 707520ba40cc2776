// The picture loader's bitmap reader: every Windows bitmap variant
// the tests write by hand must give exactly the colours in the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/bitmap_reader.h"
#include "pictures/picture_sources.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::FourColours;
using testing::BitmapFile;
using testing::BitmapLayout;
using testing::Colour;
using testing::Compression;
using testing::Put16;
using testing::Put32;
using testing::TempDir;
using testing::WriteBitmap;
using Bytes = std::vector<std::uint8_t>;

TEST(BitmapLoading, EveryVariantGivesTheColoursOfTheFile) {
  const struct {
    const char* name;
    BitmapLayout layout;
    PixelDepth depth;
  } cases[] = {
      {"1 bit", {.bits = 1}, PixelDepth::Indexed8},
      {"4 bits", {.bits = 4}, PixelDepth::Indexed8},
      {"8 bits", {.bits = 8, .width = 21, .height = 17}, PixelDepth::Indexed8},
      {"24 bits", {.bits = 24}, PixelDepth::Bits24},
      {"32 bits", {.bits = 32}, PixelDepth::Bits32},
      {"8 bits top-down", {.bits = 8, .topDown = true}, PixelDepth::Indexed8},
      {"24 bits top-down", {.bits = 24, .topDown = true}, PixelDepth::Bits24},
      {"8 bits run-length", {.bits = 8, .compression = Compression::Rle8}, PixelDepth::Indexed8},
      {"4 bits run-length", {.bits = 4, .compression = Compression::Rle4}, PixelDepth::Indexed8},
      {"1 x 1", {.bits = 24, .width = 1, .height = 1}, PixelDepth::Bits24},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHolder holder(480, 360);
    ASSERT_NO_THROW(LoadPictureFile(dir.Write("picture.bmp", WriteBitmap(c.layout)), holder));
    ASSERT_TRUE(holder.HoldsBitmap());
    const RasterImage& image = holder.Bitmap();
    EXPECT_EQ(image.Depth(), c.depth);
    EXPECT_EQ(FirstMismatch(image, c.layout.width, c.layout.height,
                            [&](int x, int y) { return c.layout.Expected(x, y); }),
              "");
  }
}

// 16-bit pixels: each channel widened by repeating its bits, so that full
// intensity is 255 and every other value lies evenly between.
TEST(BitmapLoading, SixteenBitChannelsAreWidenedByBitReplication) {
  struct Pixel {
    std::uint16_t stored;
    Rgb shown;
  };
  // 3 x 2 pixels (rows padded to 8 bytes), bottom row first in the file.
  const struct {
    const char* name;
    int compression;
    std::vector<std::uint32_t> masks;  // written after the info header
    Pixel pixels[6];
  } cases[] = {
      {"5-5-5",
       0,
       {},
       {{0x7FFF, {255, 255, 255}}, {0x0000, {0, 0, 0}}, {0x7C00, {255, 0, 0}},
        {0x03E0, {0, 255, 0}}, {0x4028, {132, 8, 66}}, {0x1554, {41, 82, 165}}}},
      {"5-5-5 bit fields",
       3,
       {0x7C00, 0x03E0, 0x001F},
       {{0x7FFF, {255, 255, 255}}, {0x0000, {0, 0, 0}}, {0x7C00, {255, 0, 0}},
        {0x03E0, {0, 255, 0}}, {0x4028, {132, 8, 66}}, {0x1554, {41, 82, 165}}}},
      {"5-6-5 bit fields",
       3,
       {0xF800, 0x07E0, 0x001F},
       {{0xFFFF, {255, 255, 255}}, {0x001F, {0, 0, 255}}, {0xF800, {255, 0, 0}},
        {0x07E0, {0, 255, 0}}, {0x8028, {132, 4, 66}}, {0x2C34, {41, 134, 165}}}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t offset = 54 + 4 * c.masks.size();
    Bytes file(offset + 2 * 8, 0);
    file[0] = 'B', file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(file.size())), Put32(file, 10, static_cast<std::uint32_t>(offset));
    Put32(file, 14, 40), Put32(file, 18, 3), Put32(file, 22, 2), Put16(file, 26, 1), Put16(file, 28, 16);
    Put32(file, 30, static_cast<std::uint32_t>(c.compression));
    for (std::size_t i = 0; i < c.masks.size(); ++i) Put32(file, 54 + 4 * i, c.masks[i]);
    for (int i = 0; i < 6; ++i) {
      const int x = i % 3, fileRow = 1 - i / 3;  // pixels listed top row first
      Put16(file, offset + 8 * static_cast<std::size_t>(fileRow) + 2 * static_cast<std::size_t>(x), c.pixels[i].stored);
    }
    PictureHolder holder(480, 360);
    LoadPictureFile(dir.Write("sixteen.bmp", file), holder);
    EXPECT_EQ(holder.Bitmap().Depth(), PixelDepth::Bits24);
    EXPECT_EQ(FirstMismatch(holder.Bitmap(), 3, 2, [&](int x, int y) { return c.pixels[3 * y + x].shown; }), "");
  }
}

TEST(BitmapLoading, ExtensionInCapitalsLoadsAndTheSameColoursComeFromEveryDepth) {
  // Two colours fit every depth: the five files must give one picture.
  TempDir dir;
  RasterImage first;
  for (int bits : {1, 4, 8, 24, 32}) {
    BitmapLayout layout{.bits = bits, .width = 9, .height = 4};
    Bytes file = WriteBitmap(layout);
    if (bits > 8) {
      // Rewrite the true-colour pixels with the 1-bit picture's colours.
      layout.bits = 1;
      const BitmapLayout oneBit = layout;
      const std::size_t stride = (9 * static_cast<std::size_t>(bits) / 8 + 3) / 4 * 4;
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 9; ++x) {
          const Rgb c = oneBit.Expected(x, y);
          std::uint8_t* p = &file[54 + (3 - static_cast<std::size_t>(y)) * stride + static_cast<std::size_t>(x) * (bits / 8)];
          p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
      }
    } else {
      // Indices of the 1-bit picture, colours 0 and 1 in every table.
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 9; ++x) {
          const int index = BitmapLayout{.bits = 1}.Index(x, y);
          const std::size_t stride = (9 * static_cast<std::size_t>(bits) + 31) / 32 * 4;
          const std::size_t offset = 54 + 4 * (std::size_t{1} << bits);
          std::uint8_t& byte = file[offset + (3 - static_cast<std::size_t>(y)) * stride + static_cast<std::size_t>(x * bits / 8)];
          const int shift = 8 - bits - x * bits % 8;
          byte = static_cast<std::uint8_t>((byte & ~(((1 << bits) - 1) << shift)) | index << shift);
        }
      }
    }
    PictureHolder holder(480, 360);
    LoadPictureFile(dir.Write("PICTURE" + std::to_string(bits) + ".BMP", file), holder);
    if (bits == 1) {
      AssignImage(first, holder.Bitmap());
      EXPECT_EQ(FirstMismatch(first, 9, 4, [](int x, int y) { return BitmapLayout{.bits = 1}.Expected(x, y); }), "");
    } else {
      EXPECT_EQ(FirstMismatch(holder.Bitmap(), first), "") << bits << " bits";
    }
  }
}

// Pixels that the file leaves unset come out as colour 0, never as whatever
// memory held before (ctest runs this with MALLOC_PERTURB_ to make that show).
TEST(BitmapLoading, PixelsTheFileDoesNotSetAreColourZero) {
  TempDir dir;
  const BitmapLayout rle{.bits = 8, .compression = Compression::Rle8};
  // Bottom row: x 0-3, a skip to x 9, x 9-12; then the end of the bitmap.
  Bytes stream;
  const auto run = [&](int x) { stream.push_back(1), stream.push_back(static_cast<std::uint8_t>(rle.Index(x, 4))); };
  for (int x = 0; x < 4; ++x) run(x);
  stream.insert(stream.end(), {0, 2, 5, 0});
  for (int x = 9; x < 13; ++x) run(x);
  stream.insert(stream.end(), {0, 0, 0, 1});
  PictureHolder holder(480, 360);
  LoadPictureFile(dir.Write("skips.bmp", BitmapFile(rle, stream)), holder);
  EXPECT_EQ(FirstMismatch(holder.Bitmap(), 13, 5,
                          [&](int x, int y) { return y == 4 && (x < 4 || x > 8) ? rle.Expected(x, y) : Colour(0); }),
            "");

  // Data that end after the two bottom rows of a 24-bit picture.
  const BitmapLayout cut{.bits = 24};
  const Bytes whole = WriteBitmap(cut);
  LoadPictureFile(dir.Write("cut.bmp", {whole.begin(), whole.begin() + 54 + 2 * 40}), holder);
  EXPECT_EQ(FirstMismatch(holder.Bitmap(), 13, 5, [&](int x, int y) { return y >= 3 ? cut.Expected(x, y) : clBlack; }),
            "");
}

TEST(BitmapLoading, DamagedBitmapFailsAndKeepsThePreviousPicture) {
  TempDir dir;
  const Bytes good = WriteBitmap({.bits = 24, .width = 40, .height = 30});
  Bytes badDepth = good;
  Put16(badDepth, 28, 7);  // no such pixel depth
  Bytes zeroWidth = good;
  Put32(zeroWidth, 18, 0);
  const struct {
    const char* name;
    Bytes content;
    std::string message;
  } cases[] = {
      {"jpeg.bmp", testing::EncodeJpeg(testing::PhotoLike(8, 8, 1)), "Bitmap image is not valid"},
      {"depth.bmp", badDepth, "Bitmap image is not valid"},
      {"width.bmp", zeroWidth, "Bitmap image is not valid"},
      {"headers-only.bmp", {good.begin(), good.begin() + 54}, "Bitmap image is not valid"},
      {"huge.bmp", [&] { Bytes b = good; Put32(b, 18, 70000), Put32(b, 22, 70000); return b; }(),
       "Picture too large: 70000 x 70000 pixels (at most 134217728 pixels)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHolder holder(480, 360);
    AssignImage(holder.Bitmap(), FourColours(PixelDepth::Bits24));
    try {
      LoadPictureFile(dir.Write(c.name, c.content), holder);
      ADD_FAILURE() << "loaded";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(FirstMismatch(holder.Bitmap(), FourColours(PixelDepth::Bits24)), "");
  }
}

TEST(BitmapLoading, BitmapUnderTheJpegFileTypeIsAJpegError) {
  TempDir dir;
  RasterImage target = FourColours(PixelDepth::Bits24);
  EXPECT_THROW(LoadJpegFile(dir.Write("picture.bmp", WriteBitmap({.bits = 24})), target), PictureError);
  EXPECT_EQ(FirstMismatch(target, FourColours(PixelDepth::Bits24)), "");
}

}  // namespace
}  // namespace mosalith
