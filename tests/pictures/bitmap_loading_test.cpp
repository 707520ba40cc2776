// SPDX-License-Identifier: GPL-3.0-or-later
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

// A bitmap file made field by field: the file header, an info header of the
// given size, what follows it (masks, colour table), then the pixels.
struct Crafted {
  int headerBytes = 40;
  int width = 1;
  int height = 1;
  int bits = 24;
  int compression = 0;
  int coloursUsed = 0;
  std::vector<std::uint32_t> headerMasks{};  // from byte 40 of the info header on
  Bytes afterHeader{};
  Bytes pixels{};
  int offset = -1;  // -1: where the pixels are

  Bytes File() const {
    const std::size_t pixelsAt = 14 + static_cast<std::size_t>(headerBytes) + afterHeader.size();
    Bytes b(pixelsAt, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 10, static_cast<std::uint32_t>(offset < 0 ? static_cast<int>(pixelsAt) : offset));
    Put32(b, 14, static_cast<std::uint32_t>(headerBytes));
    if (headerBytes == 12) {
      Put16(b, 18, static_cast<std::uint32_t>(width)), Put16(b, 20, static_cast<std::uint32_t>(height));
      Put16(b, 22, 1), Put16(b, 24, static_cast<std::uint32_t>(bits));
    } else {
      Put32(b, 18, static_cast<std::uint32_t>(width)), Put32(b, 22, static_cast<std::uint32_t>(height));
      Put16(b, 26, 1), Put16(b, 28, static_cast<std::uint32_t>(bits));
    }
    if (headerBytes >= 40) Put32(b, 30, static_cast<std::uint32_t>(compression)), Put32(b, 46, static_cast<std::uint32_t>(coloursUsed));
    for (std::size_t i = 0; i < headerMasks.size(); ++i) Put32(b, 54 + 4 * i, headerMasks[i]);
    std::copy(afterHeader.begin(), afterHeader.end(), b.begin() + 14 + headerBytes);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

Bytes Le32s(const std::vector<std::uint32_t>& values) {
  Bytes b(4 * values.size());
  for (std::size_t i = 0; i < values.size(); ++i) Put32(b, 4 * i, values[i]);
  return b;
}

RasterImage Load(const Bytes& file) {
  TempDir dir;
  PictureHolder holder(4, 4);
  LoadPictureFile(dir.Write("crafted.bmp", file), holder);
  RasterImage image;
  AssignImage(image, holder.Bitmap());
  return image;
}

// Every header kind reads the same fields the same way. 32-bit pixels with
// 10-bit channels (masks in the header from 52 bytes on, after it below):
// each channel keeps its top 8 bits.
TEST(BitmapRules, EveryHeaderKindAndChannelsWiderThanEightBits) {
  const std::vector<std::uint32_t> masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  // Two pixels: red 0x3FF green 0x155 blue 0x0FF; red 0x203 green 0x0 blue 0x3FC.
  const Bytes tenBit = Le32s({0x3FF00000u | 0x155u << 10 | 0x0FFu, 0x203u << 20 | 0x3FCu});
  const Rgb expected[2] = {{255, 0x55, 0x3F}, {0x80, 0, 0xFF}};
  for (const int headerBytes : {40, 52, 56, 108, 124}) {
    SCOPED_TRACE(headerBytes);
    Crafted c{.headerBytes = headerBytes, .width = 2, .bits = 32, .compression = 3, .pixels = tenBit};
    if (headerBytes == 40) {
      c.afterHeader = Le32s(masks);
    } else {
      c.headerMasks = masks;
      if (headerBytes > 52) c.headerMasks.push_back(0);  // alpha
    }
    EXPECT_EQ(FirstMismatch(Load(c.File()), 2, 1, [&](int x, int) { return expected[x]; }), "");
  }
  // 24-bit pixels under the short headers, and the OS/2 2.x header.
  const Bytes bgr = {1, 2, 3, 4, 5, 6, 0, 0};
  for (const int headerBytes : {12, 16, 64}) {
    SCOPED_TRACE(headerBytes);
    const Crafted c{.headerBytes = headerBytes, .width = 2, .pixels = bgr};
    EXPECT_EQ(FirstMismatch(Load(c.File()), 2, 1, [](int x, int) { return x == 0 ? Rgb{3, 2, 1} : Rgb{6, 5, 4}; }), "");
  }
  for (const int headerBytes : {20, 41, 100}) {
    EXPECT_THROW(Load(Crafted{.headerBytes = headerBytes, .width = 2, .pixels = bgr}.File()), PictureError)
        << headerBytes;
  }
}

// A 16-colour table and its indices, for the indexed rules.
Bytes SixteenColours() {
  Bytes table;
  for (int i = 0; i < 16; ++i) table.insert(table.end(), {Colour(i).b, Colour(i).g, Colour(i).r, 0});
  return table;
}

// Absolute runs of 3 to 6 pixels take 2, 2, 3 and 3 bytes, padded to whole
// words: the encoded run after each must be read from the right byte.
TEST(BitmapRules, RunLengthFourBitAbsoluteRunsKeepTheirPadding) {
  const int width = 8;
  Bytes stream;
  std::vector<std::vector<int>> rows;  // expected indices, bottom row first
  for (const int n : {3, 4, 5, 6}) {
    stream.insert(stream.end(), {0, static_cast<std::uint8_t>(n)});
    std::vector<int> row;
    for (int i = 0; i < n; i += 2) {
      stream.push_back(static_cast<std::uint8_t>((i + 1) << 4 | (i + 2)));
      row.push_back(i + 1);
      if (i + 1 < n) row.push_back(i + 2);
    }
    if ((n + 1) / 2 % 2 == 1) stream.push_back(0xAA);  // padding, never a pixel
    stream.insert(stream.end(), {2, 0xEE, 0, 0});       // two pixels of colour 14, end of line
    row.insert(row.end(), {14, 14});
    row.resize(width, 0);
    rows.push_back(row);
  }
  stream.insert(stream.end(), {0, 1});
  const Crafted c{.width = width, .height = 4, .bits = 4, .compression = 2, .afterHeader = SixteenColours(), .pixels = stream};
  EXPECT_EQ(FirstMismatch(Load(c.File()), width, 4, [&](int x, int y) { return Colour(rows[3 - y][x]); }), "");
}

// An absolute run that passes the end of the bottom row is clipped there,
// and its remaining bytes are passed over: the bytes 0 1 inside it are
// pixels, not the end of the bitmap.
TEST(BitmapRules, AClippedAbsoluteRunKeepsTheStreamInStep) {
  const Bytes rle8 = {0, 7, 1, 2, 3, 4, 0, 1, 9, 0, /* end of line */ 0, 0, 4, 7, 0, 1};
  const Crafted eight{.width = 4, .height = 2, .bits = 8, .compression = 1, .coloursUsed = 16,
                      .afterHeader = SixteenColours(), .pixels = rle8};
  EXPECT_EQ(FirstMismatch(Load(eight.File()), 4, 2, [](int x, int y) { return Colour(y == 0 ? 7 : x + 1); }), "");
  const Bytes rle4 = {0, 8, 0x12, 0x34, 0x00, 0x01, /* end of line */ 0, 0, 4, 0x77, 0, 1};
  const Crafted four{.width = 4, .height = 2, .bits = 4, .compression = 2, .afterHeader = SixteenColours(),
                     .pixels = rle4};
  EXPECT_EQ(FirstMismatch(Load(four.File()), 4, 2, [](int x, int y) { return Colour(y == 0 ? 7 : x + 1); }), "");
}

// The offset is followed when it points past the colour table; one that
// points into the headers or the table means the pixels follow the table.
// An index past the table gives black.
TEST(BitmapRules, PixelOffsetAndIndicesPastTheColourTable) {
  const Bytes table = SixteenColours();
  const Bytes pixels = {1, 15, 2, 0};  // a row of three, padded
  const auto expected = [](int x, int) { return Colour(x == 0 ? 1 : x == 1 ? 15 : 2); };
  for (const int offset : {0, 14, 54, 54 + 16 * 4 - 1}) {
    SCOPED_TRACE(offset);
    const Crafted c{.width = 3, .bits = 8, .coloursUsed = 16, .afterHeader = table, .pixels = pixels, .offset = offset};
    EXPECT_EQ(FirstMismatch(Load(c.File()), 3, 1, expected), "");
  }
  Bytes gap = {9, 9, 9, 9};
  gap.insert(gap.end(), pixels.begin(), pixels.end());
  const Crafted ahead{.width = 3, .bits = 8, .coloursUsed = 16, .afterHeader = table, .pixels = gap, .offset = 54 + 64 + 4};
  EXPECT_EQ(FirstMismatch(Load(ahead.File()), 3, 1, expected), "");
  const Crafted shortTable{.width = 3, .bits = 8, .coloursUsed = 2, .afterHeader = {table.begin(), table.begin() + 8},
                           .pixels = pixels};
  EXPECT_EQ(FirstMismatch(Load(shortTable.File()), 3, 1, [](int x, int) { return x == 0 ? Colour(1) : clBlack; }), "");
}

}  // namespace
}  // namespace mosalith
