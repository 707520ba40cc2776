// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG reader: every kind of PNG file, written here with libpng from
// random samples, must give exactly the colours its samples stand for.

#include "pictures/png_reader.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <random>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "pictures/picture_limits.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::Colour;
using testing::FirstMismatch;
using testing::NoiseImage;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Checks DecodePng against files built in memory. A PngKind goes to RandomModel, which draws
// samples from a seed; WritePng packs them with PackedRow and encodes them through libpng, and
// PngModel::Expected works out from the same samples the colour the decoder must return. Writer
// and expectation meet in the model alone, both taking palette entries from Colour(i), so a
// difference points at the encoding or decoding between them. The remaining tests feed fixed
// samples, damaged bytes, headers claiming huge sizes and a file saved by WritePictureFile.
struct PngKind {
  const char* name;
  int colourType;  // PNG_COLOR_TYPE_...
  int bitDepth;
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk
  int width = 11;
  int height = 9;
};

// Counts the samples stored per pixel. A palette pixel is a single index, so it shares the answer
// 1 with grey.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // grey, palette
  }
}

// A picture as its file stores it: each pixel's samples at the file's depth.
struct PngModel {
  explicit PngModel(const PngKind& kindOfFile) : kind(kindOfFile) {}

  PngKind kind;
  std::vector<std::vector<unsigned>> pixels;  // row-major, Channels() samples each
  // Stays 0 for files without a palette, and WritePng then leaves out the PLTE chunk.
  int paletteSize = 0;
  // May be shorter than the palette: entries past its end count as opaque, as the PNG format has
  // it.
  std::vector<png_byte> paletteAlpha;  // tRNS of a palette file
  // Holds samples at the file's own depth, one for grey or three for RGB. Empty means that no
  // colour is transparent.
  std::vector<unsigned> key;           // tRNS of a grey or RGB file: the transparent colour

  const std::vector<unsigned>& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kind.width + x)]; }

  // The 8-bit value of a sample: 16 bits keep their top byte, fewer than 8 are widened.
  unsigned Byte(unsigned sample) const {
    if (kind.bitDepth == 16) return sample >> 8;
    // The division is exact for depths 1, 2, 4 and 8, where the factor is 255, 85, 17 and 1. A
    // 2-bit sample of 2 gives 2 * 255 / 3 = 170.
    return sample * 255 / ((1u << kind.bitDepth) - 1);
  }

  Rgb Expected(int x, int y) const {
    const std::vector<unsigned>& s = At(x, y);
    // Alpha starts opaque, so kinds without an alpha sample or a transparent entry keep their
    // plain colour.
    unsigned r = 0, g = 0, b = 0, alpha = 255;
    switch (kind.colourType) {
      case PNG_COLOR_TYPE_PALETTE: {
        const Rgb c = Colour(static_cast<int>(s[0]));
        r = c.r, g = c.g, b = c.b;
        // The bound matters because paletteAlpha may cover only the first entries, or be empty.
        if (s[0] < paletteAlpha.size()) alpha = paletteAlpha[s[0]];
        break;
      }
      case PNG_COLOR_TYPE_GRAY:
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        r = g = b = Byte(s[0]);
        if (kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) alpha = Byte(s[1]);
        break;
      default:
        r = Byte(s[0]), g = Byte(s[1]), b = Byte(s[2]);
        if (kind.colourType == PNG_COLOR_TYPE_RGB_ALPHA) alpha = Byte(s[3]);
    }
    // Compares the stored samples, not the 8-bit values: two 16-bit colours that differ only in
    // their low bytes look alike after Byte(), yet only one of them is the key.
    if (!key.empty() && s == key) alpha = 0;
    // Blends over white and rounds to nearest. Alpha 255 gives c back, alpha 0 gives 255 whatever
    // c is.
    const auto over = [alpha](unsigned c) {
      return static_cast<std::uint8_t>(std::lround((c * alpha + 255.0 * (255 - alpha)) / 255.0));
    };
    return Rgb{over(r), over(g), over(b)};
  }
};

// Draws every sample first and then overwrites chosen pixels, so the special cases are there
// whatever the seed gives. The same seed yields the same model on the same standard library.
PngModel RandomModel(const PngKind& kind, std::uint32_t seed) {
  PngModel model(kind);
  std::mt19937 random(seed);
  const unsigned maxSample = (1u << kind.bitDepth) - 1;
  // At most 40 entries: depth 2 gives 4, depth 4 gives 16 and depth 8 gives 40 instead of 256.
  if (kind.colourType == PNG_COLOR_TYPE_PALETTE) model.paletteSize = std::min(1 << kind.bitDepth, 40);
  // Palette indexes must stay below paletteSize, or the file would name entries that it does not
  // have.
  const unsigned maxValue = model.paletteSize > 0 ? static_cast<unsigned>(model.paletteSize - 1) : maxSample;
  for (int i = 0; i < kind.width * kind.height; ++i) {
    std::vector<unsigned> samples(static_cast<std::size_t>(Channels(kind.colourType)));
    for (unsigned& s : samples) s = std::uniform_int_distribution<unsigned>(0, maxValue)(random);
    model.pixels.push_back(samples);
  }
  // Fully transparent and fully opaque pixels at least once each.
  const bool room = model.pixels.size() > 5;
  // Alpha is the last sample of a pixel, hence back(). The 1 x 1 kind has no pixel 1, so it keeps
  // its random alpha.
  if ((kind.colourType & PNG_COLOR_MASK_ALPHA) != 0 && room) {
    model.pixels[0].back() = 0;
    model.pixels[1].back() = maxSample;
  }
  if (kind.transparency && kind.colourType == PNG_COLOR_TYPE_PALETTE) {
    // The first half of the entries (the first transparent, the second
    // opaque); the rest stay opaque.
    for (int i = 0; i < model.paletteSize / 2; ++i) model.paletteAlpha.push_back(static_cast<png_byte>(i * 53 % 256));
    // Index 1 exists only when the palette has four entries or more, so a palette kind with
    // transparency needs a depth of at least 2. At depth 2 the list goes from {0, 53} to {0, 255}.
    model.paletteAlpha[1] = 255;
    // Index 0 has alpha 0, so at least one pixel shows a transparent entry.
    if (room) model.pixels[2] = {0};
  } else if (kind.transparency) {
    // Taking the key from a pixel of the picture guarantees a match, which a random 16-bit RGB
    // colour would hardly ever have.
    model.key = model.pixels[0];
    if (room) model.pixels[5] = model.key;
  }
  return model;
}

// The samples packed as the file stores them: 16 bits big-endian, fewer
// than 8 several to a byte, the leftmost in the high bits.
std::vector<png_byte> PackedRow(const PngModel& model, int y) {
  const int depth = model.kind.bitDepth;
  std::vector<png_byte> row;
  // Both start afresh for each row, since every PNG row begins on a byte boundary.
  unsigned bits = 0, filled = 0;
  for (int x = 0; x < model.kind.width; ++x) {
    for (unsigned s : model.At(x, y)) {
      if (depth == 16) {
        row.push_back(static_cast<png_byte>(s >> 8));
        row.push_back(static_cast<png_byte>(s & 0xFF));
        continue;
      }
      // The 2-bit samples 1, 2, 3, 0 collect to binary 01101100, the byte 0x6C. Depths 1, 2, 4 and
      // 8 all divide 8, so filled reaches exactly 8 and no sample straddles two bytes.
      bits = bits << depth | s;
      filled += static_cast<unsigned>(depth);
      if (filled == 8) {
        row.push_back(static_cast<png_byte>(bits));
        bits = filled = 0;
      }
    }
  }
  // Pads the last byte with zero bits on the right. Eleven 2-bit samples are 22 bits: two full
  // bytes, then 6 bits shifted left by 2.
  if (filled > 0) row.push_back(static_cast<png_byte>(bits << (8 - filled)));
  return row;
}

// Called by libpng for each piece of output; the io pointer is the Bytes that WritePng handed to
// png_set_write_fn.
void AppendToBytes(png_structp png, png_bytep data, std::size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Nothing is buffered, so there is nothing to do. It still has to be passed: given null, libpng
// uses its stdio flush, which would take the io pointer for a FILE.
void Flush(png_structp) {}

// Writes the header and the chunks before the pixels; rows, when given, follow.
Bytes WritePng(const PngModel& model, bool withPixels = true) {
  const PngKind& kind = model.kind;
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Owns the bytes that pointers refers to, so it must live until the image is written. When rows
  // grows, the inner vectors are moved and their buffers keep their addresses.
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_bytep> pointers;
  for (int y = 0; y < kind.height && withPixels; ++y) {
    rows.push_back(PackedRow(model, y));
    pointers.push_back(rows.back().data());
  }
  std::vector<png_color> palette;
  for (int i = 0; i < model.paletteSize; ++i) {
    const Rgb c = Colour(i);
    palette.push_back(png_color{c.r, c.g, c.b});
  }
  png_color_16 key{};
  // With no error handler given, libpng reports errors by jumping back here. The vectors are all
  // built before this point, because a jump past the destructor of a later one would be undefined
  // behaviour.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng refused the test's file";
    return {};
  }
  png_set_write_fn(png, &out, AppendToBytes, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(kind.width), static_cast<png_uint_32>(kind.height),
               kind.bitDepth, kind.colourType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!model.paletteAlpha.empty()) {
    png_set_tRNS(png, info, model.paletteAlpha.data(), static_cast<int>(model.paletteAlpha.size()), nullptr);
  }
  if (!model.key.empty()) {
    if (model.key.size() == 1) {
      key.gray = static_cast<png_uint_16>(model.key[0]);
    } else {
      key.red = static_cast<png_uint_16>(model.key[0]);
      key.green = static_cast<png_uint_16>(model.key[1]);
      key.blue = static_cast<png_uint_16>(model.key[2]);
    }
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  // Without pixels the output stops after the leading chunks, with neither IDAT nor IEND.
  if (withPixels) {
    // Takes full rows even for an interlaced file: libpng picks the pixels of each Adam7 pass
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

// Returns the message of a PictureError. Any other exception passes through and fails the calling
// test.
std::string DecodeFailure(const Bytes& data) {
  try {
    DecodePng(data);
  } catch (const PictureError& e) {
    return e.what();
  }
  return "no failure";
}

TEST(PngReader, EveryKindGivesTheColoursOfItsSamples) {
  const PngKind kinds[] = {
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
      {"grey 8, tRNS", PNG_COLOR_TYPE_GRAY, 8, false, true},
      {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8},
      {"palette 4, tRNS", PNG_COLOR_TYPE_PALETTE, 4, false, true},
      {"palette 8, tRNS", PNG_COLOR_TYPE_PALETTE, 8, false, true},
      {"RGB 8", PNG_COLOR_TYPE_RGB, 8},
      {"RGB 16", PNG_COLOR_TYPE_RGB, 16},
      {"RGB 16, tRNS", PNG_COLOR_TYPE_RGB, 16, false, true},
      {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
      {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
      {"RGB 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true},
      {"RGBA 16 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true},
      {"palette 2 interlaced, tRNS", PNG_COLOR_TYPE_PALETTE, 2, true, true},
      {"1 x 1 interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, false, 1, 1},
  };
  // Each kind gets a seed of its own, fixed by its place in the table, so inserting a kind changes
  // the samples of those after it.
  std::uint32_t seed = 1;
  for (const PngKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const PngModel model = RandomModel(kind, seed++);
    RasterImage image;
    ASSERT_NO_THROW(image = DecodePng(WritePng(model)));
    EXPECT_EQ(image.Depth(), PixelDepth::Bits24);
    EXPECT_EQ(FirstMismatch(image, kind.width, kind.height, [&](int x, int y) { return model.Expected(x, y); }), "");
  }
}

TEST(PngReader, SixteenBitSamplesKeepTheirTopByteAndAlphaRoundsToNearest) {
  // 0x12FF would round to 0x13. Over white at alpha 0x80 (128): c = 0 gives
  // 127.0, c = 100 gives 177.2, c = 1 gives 127.502, which rounds up.
  PngModel model({"fixed", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 2, 1});
  // Dropping the low bytes turns the second pixel into 0, 100, 1 at alpha 128, the three cases
  // worked out above.
  model.pixels = {{0x12FF, 0x0080, 0xFFFF, 0xFFFF}, {0x0000, 0x64FF, 0x0100, 0x80FF}};
  const RasterImage image = DecodePng(WritePng(model));
  EXPECT_EQ(FirstMismatch(image, 2, 1,
                          [](int x, int) { return x == 0 ? Rgb{0x12, 0x00, 0xFF} : Rgb{127, 177, 128}; }),
            "");
}

TEST(PngReader, DamagedDataAreRefused) {
  // Random samples hardly compress, so the 3600 bytes of pixels make up nearly the whole file and
  // its middle lies within them.
  const Bytes good = WritePng(RandomModel({"RGB", PNG_COLOR_TYPE_RGB, 8, false, false, 40, 30}, 7));
  // The undamaged file must decode, or the refusals below would prove nothing.
  ASSERT_NO_THROW(DecodePng(good));
  Bytes flipped = good;
  flipped[flipped.size() / 2] ^= 0x55;  // inside the pixel data: its checksum fails
  Bytes badHeader = good;
  // The width starts at byte 16, after the 8-byte signature and the chunk's length and type.
  // Flipping a bit of its top byte turns 40 into 16777256.
  badHeader[16] ^= 0x01;  // the width, which the header's checksum covers
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"signature only", Bytes(good.begin(), good.begin() + 8)},
      {"cut inside the pixel data", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"pixel data changed", flipped},
      {"header changed", badHeader},
      {"header without pixel data", WritePng(RandomModel({"RGB", PNG_COLOR_TYPE_RGB, 8}, 8), false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeFailure(c.data), "PNG image is not valid");
  }
}

TEST(PngReader, PictureOverThePixelLimitIsRefusedFromItsHeader) {
  EXPECT_EQ(DecodeFailure(testing::PngClaiming(20000, 20000)),
            "Picture too large: 20000 x 20000 pixels (at most 134217728 pixels)");
  // Not libpng's own limit of a million pixels a side: the program's.
  EXPECT_EQ(DecodeFailure(testing::PngClaiming(2000000, 100)),
            "Picture too large: 2000000 x 100 pixels (at most 134217728 pixels)");
  // At the limit the size passes and the file's few bytes cannot hold the
  // pixels; one row or column more, and the size is refused.
  for (const auto& [width, height] : {std::pair{16384u, 8192u}, std::pair{1u, 134217728u}}) {
    EXPECT_EQ(DecodeFailure(testing::PngClaiming(width, height)), "PNG image is not valid");
    EXPECT_EQ(DecodeFailure(testing::PngClaiming(width, height + 1)),
              "Picture too large: " + std::to_string(width) + " x " + std::to_string(height + 1) +
                  " pixels (at most 134217728 pixels)");
  }
  EXPECT_EQ(DecodeFailure(testing::PngClaiming(16385, 8192)),
            "Picture too large: 16385 x 8192 pixels (at most 134217728 pixels)");
}

TEST(PngReader, ReadsBackWhatThePictureWriterSaves) {
  TempDir dir;
  // PNG is lossless, so even noise must come back with every pixel equal.
  const RasterImage noise = NoiseImage(37, 23, PixelDepth::Bits24, 5);
  const std::string file = dir.Path("pattern.png");
  WritePictureFile(file, noise);
  EXPECT_EQ(FirstMismatch(DecodePng(ReadPictureFile(file)), noise), "");
}

// Interlaced files come pass by pass, and narrow or short ones leave some
// passes empty: every size up to two blocks of 8, each pixel checked.
TEST(PngReader, EveryPixelOfAnInterlacedFileOfAnySizeLandsInPlace) {
  std::uint32_t seed = 100;
  for (int width = 1; width <= 17; ++width) {
    for (int height = 1; height <= 17; ++height) {
      for (const PngKind& kind : {PngKind{"RGB 8", PNG_COLOR_TYPE_RGB, 8, true, false, width, height},
                                  PngKind{"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false, width, height},
                                  PngKind{"palette 2, tRNS", PNG_COLOR_TYPE_PALETTE, 2, true, true, width, height}}) {
        SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(width) + " x " + std::to_string(height));
        const PngModel model = RandomModel(kind, seed++);
        const RasterImage image = DecodePng(WritePng(model));
        ASSERT_EQ(FirstMismatch(image, width, height, [&](int x, int y) { return model.Expected(x, y); }), "");
      }
    }
  }
}

Bytes TextChunks(int count, const char* type, const Bytes& content) {
  Bytes chunks;
  for (int i = 0; i < count; ++i) testing::AppendChunk(chunks, type, content);
  return chunks;
}

// Text, profiles and any chunk the reader does not use are passed over: not
// inflated, not even checked, so damage there changes nothing.
TEST(PngReader, ChunksItDoesNotUseArePassedOverUnchecked) {
  const PngModel model = RandomModel({"RGB", PNG_COLOR_TYPE_RGB, 8, false, false, 13, 7}, 21);
  const Bytes plain = WritePng(model);
  Bytes damaged;
  testing::AppendChunk(damaged, "zTXt", {'k', 0, 0, 0x78, 0x9C, 0xFF, 0xFF});  // not deflate data
  testing::AppendChunk(damaged, "iCCP", {'p', 0, 0, 1, 2, 3});
  testing::AppendChunk(damaged, "prIv", Bytes(100, 7));
  damaged[damaged.size() - 1] ^= 0xFF;  // the private chunk's CRC
  for (const Bytes& extra : {damaged, TextChunks(500, "tEXt", {'k', 0, 'v'})}) {
    const RasterImage image = DecodePng(testing::InsertBeforePixelData(plain, extra));
    EXPECT_EQ(FirstMismatch(image, 13, 7, [&](int x, int y) { return model.Expected(x, y); }), "");
  }
}

// The chunks of a PNG file after its signature: type and content.
std::vector<std::pair<std::string, Bytes>> ChunksOf(const Bytes& png) {
  std::vector<std::pair<std::string, Bytes>> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
    chunks.emplace_back(std::string(data - 4, data), Bytes(data, data + static_cast<std::ptrdiff_t>(length)));
    at += 12 + length;
  }
  return chunks;
}

// What libpng refuses for its order still is: a file that does not begin
// with its header, and text between two chunks of pixel data.
TEST(PngReader, ChunksOutOfPlaceAreRefusedAsBefore) {
  const Bytes plain = WritePng(RandomModel({"RGB", PNG_COLOR_TYPE_RGB, 8, false, false, 40, 30}, 22));
  Bytes textFirst(plain.begin(), plain.begin() + 8), split = textFirst;
  testing::AppendChunk(textFirst, "tEXt", {'k', 0, 'v'});
  textFirst.insert(textFirst.end(), plain.begin() + 8, plain.end());
  EXPECT_EQ(DecodeFailure(textFirst), "PNG image is not valid");

  for (const auto& [type, data] : ChunksOf(plain)) {
    if (type != "IDAT") {
      testing::AppendChunk(split, type.c_str(), data);
      continue;
    }
    const auto half = data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2);
    testing::AppendChunk(split, "IDAT", Bytes(data.begin(), half));
    testing::AppendChunk(split, "tEXt", {'k', 0, 'v'});
    testing::AppendChunk(split, "IDAT", Bytes(half, data.end()));
  }
  EXPECT_EQ(DecodeFailure(split), "PNG image is not valid");
}

std::string RowsRefusal(int width, int height) {
  return "Picture needs too much work to decode: " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels in rows of " + std::to_string(width) + (width == 1 ? " pixel" : " pixels");
}

// The rows of one column as an interlaced file delivers them: Adam7's passes
// that start in column 0 begin in rows 0, 4, 2 and 1 and step 8, 8, 4 and 2.
std::int64_t InterlacedRowsOfOneColumn(std::int64_t height) {
  std::int64_t rows = 0;
  for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
    if (height > first) rows += (height - first + step - 1) / step;
  }
  return rows;
}

// A picture whose rows cost more than its pixels (the free work aside) is
// refused from its header: a tall one a pixel wide, at the last height
// decoded and the first refused, interlaced or not.
TEST(PngReader, RowsThatCostMoreThanTheirPixelsAreRefusedExactlyPastTheBound) {
  const std::int64_t plainMost = kPngFreeWork / (kPngRowWork - 1);
  std::int64_t interlacedMost = 1;
  while (kPngPassRowWork * InterlacedRowsOfOneColumn(interlacedMost + 1) <= interlacedMost + 1 + kPngFreeWork) {
    ++interlacedMost;
  }
  for (const auto& [interlaced, most] : {std::pair{false, plainMost}, std::pair{true, interlacedMost}}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    const int height = static_cast<int>(most);
    const PngModel model = RandomModel({"tall", PNG_COLOR_TYPE_RGB, 8, interlaced, false, 1, height}, 23);
    const RasterImage image = DecodePng(WritePng(model));
    EXPECT_EQ(FirstMismatch(image, 1, height, [&](int x, int y) { return model.Expected(x, y); }), "");
    const PngModel over = RandomModel({"taller", PNG_COLOR_TYPE_RGB, 8, interlaced, false, 1, height + 1}, 24);
    EXPECT_EQ(DecodeFailure(WritePng(over)), RowsRefusal(1, height + 1));
  }
  // At the pixel limit a picture must be wider than a row's cost.
  EXPECT_NO_THROW(CheckPngRowWork(kPngRowWork, kMaxPicturePixels / kPngRowWork,
                                  PngDecodeWork(kPngRowWork, kMaxPicturePixels / kPngRowWork, 24, false)));
  const std::int64_t narrower = kPngRowWork - 1, tall = kMaxPicturePixels / narrower;
  EXPECT_EQ(testing::FailureOf([&] { CheckPngRowWork(narrower, tall, PngDecodeWork(narrower, tall, 24, false)); }),
            RowsRefusal(static_cast<int>(narrower), static_cast<int>(tall)));
}

// Data beyond what the pixels can need are refused once they pass the
// budget: twice the filtered rows and the free work, each chunk counting
// kPngChunkWork besides its bytes, passed over or not.
TEST(PngReader, DataBeyondTheBudgetAreRefusedWhereTheyPassIt) {
  const PngModel model = RandomModel({"one pixel", PNG_COLOR_TYPE_RGB, 8, false, false, 1, 1}, 25);
  const Bytes plain = WritePng(model);
  const std::int64_t budget = 2 * (1 + 3) + kPngFreeWork;
  EXPECT_EQ(PngDataBudget(PngDecodeWork(1, 1, 24, false)), budget);
  // The signature, the header, the pixel data and their chunks take less
  // than 1024 of it.
  const int fitting = static_cast<int>((budget - 1024) / kPngChunkWork), over = static_cast<int>(budget / kPngChunkWork + 1);
  const RasterImage image = DecodePng(testing::InsertBeforePixelData(plain, TextChunks(fitting, "tEXt", {})));
  EXPECT_EQ(FirstMismatch(image, 1, 1, [&](int x, int y) { return model.Expected(x, y); }), "");
  EXPECT_EQ(DecodeFailure(testing::InsertBeforePixelData(plain, TextChunks(over, "tEXt", {}))),
            "Picture needs too much work to decode: 1 x 1 pixels from more than " + std::to_string(budget) +
                " bytes of PNG data");
  // Empty pixel data chunks count alike.
  EXPECT_EQ(DecodeFailure(testing::InsertBeforePixelData(plain, TextChunks(over, "IDAT", {}))),
            "Picture needs too much work to decode: 1 x 1 pixels from more than " + std::to_string(budget) +
                " bytes of PNG data");
}

}  // namespace
}  // namespace mosalith
