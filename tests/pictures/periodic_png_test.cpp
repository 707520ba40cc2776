// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG encoder's bytes, read by hand: every chunk and its CRC, the zlib
// stream inflated by zlib to its exact end with its Adler-32, every row's
// filter undone here, and every pixel against the unit repeated.

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pictures/periodic_png.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"
#include "tests/support/written_pictures.h"

namespace mosalith {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::NoiseImage;
using testing::PhotoLike;
using testing::TwoColourNoise;

std::uint32_t Be32(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// What a filter type predicts from the raw bytes left (a), above (b) and
// above left (c) of the same colour.
int Predicted(int type, int a, int b, int c) {
  switch (type) {
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) / 2;
    case 4: return Paeth(a, b, c);
    default: return 0;
  }
}

// A PNG file as the encoder promises it: the signature, IHDR of an 8-bit
// RGB picture, pHYs, IDAT chunks one after the other, an empty IEND and
// nothing after it. error says what is wrong, if anything.
struct HandDecoded {
  std::string error;
  int width = 0, height = 0;
  Bytes rgb;                       // the picture's rows, top first
  std::vector<int> filters;        // each row's filter type
  Bytes resolution;                // pHYs's 9 bytes
  std::size_t idatChunks = 0, deflatedBytes = 0;

  Rgb At(int x, int y) const {
    const std::uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x);
    return Rgb{p[0], p[1], p[2]};
  }
};

HandDecoded Failed(std::string why) {
  HandDecoded d;
  d.error = std::move(why);
  return d;
}

HandDecoded DecodeByHand(const Bytes& file) {
  HandDecoded d;
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return Failed("no signature");
  Bytes zlibStream;
  std::string previous;
  std::size_t at = 8;
  for (;;) {
    if (at + 12 > file.size()) return Failed("a chunk runs past the end");
    const std::size_t length = Be32(file, at);
    if (length > file.size() - at - 12) return Failed("a chunk runs past the end");
    const std::string type(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at) + 8);
    const uLong crc = crc32(0, file.data() + at + 4, static_cast<uInt>(4 + length));
    if (crc != Be32(file, at + 8 + length)) return Failed(type + ": wrong CRC");
    const std::uint8_t* data = file.data() + at + 8;
    at += 12 + length;
    if (type == "IHDR") {
      if (!previous.empty() || length != 13) return Failed("IHDR not first or not 13 bytes");
      d.width = static_cast<int>(Be32(file, 16));
      d.height = static_cast<int>(Be32(file, 20));
      if (data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
        return Failed("not 8-bit RGB, deflate, adaptive filters, not interlaced");
      }
    } else if (type == "pHYs") {
      if (previous != "IHDR" || length != 9) return Failed("pHYs not right after IHDR or not 9 bytes");
      d.resolution.assign(data, data + 9);
    } else if (type == "IDAT") {
      if (previous != "pHYs" && previous != "IDAT") return Failed("IDAT after " + previous);
      zlibStream.insert(zlibStream.end(), data, data + length);
      ++d.idatChunks;
    } else if (type == "IEND") {
      if (previous != "IDAT" || length != 0 || at != file.size()) return Failed("IEND misplaced or not empty");
      break;
    } else {
      return Failed("an unexpected chunk " + type);
    }
    previous = type;
  }

  // zlib's header: deflate with a 32 KiB window, no dictionary, a valid check.
  if (zlibStream.size() < 6 || zlibStream[0] != 0x78 || (zlibStream[0] << 8 | zlibStream[1]) % 31 != 0 ||
      (zlibStream[1] & 0x20) != 0) {
    return Failed("a bad zlib header");
  }
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(d.width);
  Bytes filtered(rowBytes * static_cast<std::size_t>(d.height) + 1);  // one more: nothing may come out beyond
  z_stream stream{};
  inflateInit2(&stream, -15);
  stream.next_in = zlibStream.data() + 2;
  stream.avail_in = static_cast<uInt>(zlibStream.size() - 2);
  stream.next_out = filtered.data();
  stream.avail_out = static_cast<uInt>(filtered.size());
  const int result = inflate(&stream, Z_FINISH);
  const std::size_t produced = filtered.size() - stream.avail_out, left = stream.avail_in;
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return Failed("the deflate data do not end as a whole stream");
  if (produced != filtered.size() - 1) return Failed("the rows hold " + std::to_string(produced) + " bytes");
  if (left != 4) return Failed(std::to_string(left) + " bytes after the deflate data, not the Adler-32");
  filtered.pop_back();
  const std::size_t adlerAt = zlibStream.size() - 4;
  if (adler32(1, filtered.data(), static_cast<uInt>(filtered.size())) != Be32(zlibStream, adlerAt)) {
    return Failed("a wrong Adler-32");
  }
  d.deflatedBytes = zlibStream.size();

  testing::UnfilteredRows rows = testing::UnfilterPngRows(filtered, d.width, d.height);
  if (!rows.error.empty()) return Failed(rows.error);
  d.rgb = std::move(rows.rgb);
  d.filters = std::move(rows.filters);
  return d;
}

Bytes Encode(const RasterImage& unit, int width, int height) {
  Bytes file;
  const WriteProgress none;
  ProgressCounter progress(none, 0);
  EncodeRepeatedPng(
      unit, width, height, kScreenDotsPerInch, [&](const std::uint8_t* data, std::size_t size) { file.insert(file.end(), data, data + size); },
      progress);
  return file;
}

TEST(PeriodicPngTest, TheStreamHoldsTheUnitRepeatedByteForByte) {
  struct Case {
    const char* what;
    RasterImage unit;
    int width, height;
  };
  const Case cases[] = {
      {"noise, sizes no multiple of the unit", NoiseImage(53, 29, PixelDepth::Bits24, 1), 700, 311},
      {"smooth, filtered rows deflate smaller", PhotoLike(83, 59, 2), 400, 250},
      {"two colours, unfiltered rows deflate smaller", TwoColourNoise(47, 71, 3), 250, 350},
      {"shorter than the unit", NoiseImage(50, 40, PixelDepth::Bits24, 4), 120, 17},
      {"the unit alone", NoiseImage(50, 40, PixelDepth::Bits24, 5), 50, 40},
      {"one row more than the unit", NoiseImage(50, 40, PixelDepth::Bits24, 6), 50, 41},
      {"narrower than the unit", NoiseImage(90, 30, PixelDepth::Bits24, 7), 49, 100},
      {"one row", NoiseImage(9, 7, PixelDepth::Bits24, 8), 30, 1},
      {"width 1", NoiseImage(7, 9, PixelDepth::Bits24, 9), 1, 40},
      {"width 1 of a unit 1 wide", NoiseImage(1, 5, PixelDepth::Bits24, 10), 1, 12},
      {"width 16384: rows longer than deflate's window", NoiseImage(37, 23, PixelDepth::Bits24, 11), 16384, 50},
      {"width 16384 of a smooth unit", PhotoLike(300, 20, 12), 16384, 45},
      {"device depth", NoiseImage(29, 31, PixelDepth::Device, 13), 100, 100},
      {"32 bits", NoiseImage(23, 19, PixelDepth::Bits32, 19), 60, 50},
      {"rows too wide to try ways on", PhotoLike(5000, 4, 14), 400000, 3},
      // 7201 x 2331 bytes of rows: over the 16 MiB up to which pictures
      // were once deflated whole.
      {"a unit over the old limit, the output taller and wider", PhotoLike(2400, 2331, 1), 2401, 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HandDecoded d = DecodeByHand(Encode(c.unit, c.width, c.height));
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.width, c.width);
    ASSERT_EQ(d.height, c.height);
    // 96 dpi: 3780 pixels per metre across and down.
    EXPECT_EQ(d.resolution, (Bytes{0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC4, 1}));
    const RasterImage picture = testing::ImageFrom(d.width, d.height, [&](int x, int y) { return d.At(x, y); });
    EXPECT_EQ(testing::FirstMismatch(picture, c.width, c.height,
                                     [&](int x, int y) { return c.unit.PixelAt(x % c.unit.Width(), y % c.unit.Height()); }),
              "");
    // A row is filtered alike wherever the picture repeats it.
    for (int y = c.unit.Height() + 1; y < c.height; ++y) EXPECT_EQ(d.filters[y], d.filters[y - c.unit.Height()]) << y;
  }
}

TEST(PeriodicPngTest, LargeStreamsComeInChunksOfOneMebibyte) {
  const Bytes file = Encode(NoiseImage(400, 300, PixelDepth::Bits24, 14), 401, 3000);
  const HandDecoded d = DecodeByHand(file);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.idatChunks, (d.deflatedBytes + (std::size_t{1} << 20) - 1) >> 20);
  EXPECT_GT(d.idatChunks, 2u);
  EXPECT_EQ(Be32(file, 54), std::uint32_t{1} << 20);  // the first IDAT's length, after IHDR and pHYs
}

// The usual heuristic over a whole row, as the tests' own: the filter whose
// bytes, read as signed, have the least sum of magnitudes.
int HeuristicFilter(const std::uint8_t* raw, const std::uint8_t* above, std::size_t size) {
  std::uint64_t best = UINT64_MAX;
  int chosen = 0;
  for (int type = 0; type <= 4; ++type) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const int a = i >= 3 ? raw[i - 3] : 0, c = i >= 3 ? above[i - 3] : 0;
      sum += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(raw[i] - Predicted(type, a, above[i], c))));
    }
    if (sum < best) best = sum, chosen = type;
  }
  return chosen;
}

// pixel(x, y) from a byte value per colour.
RasterImage PictureOf(int width, int height, const std::function<int(int x, int y, int colour)>& value) {
  return testing::ImageFrom(width, height, [&](int x, int y) {
    return Rgb{static_cast<std::uint8_t>(value(x, y, 0)), static_cast<std::uint8_t>(value(x, y, 1)),
               static_cast<std::uint8_t>(value(x, y, 2))};
  });
}

// A unit of 16 rows is, after row 0, one short segment: deflated each way
// at libdeflate's level 6 (unfiltered, as the heuristic picks over the
// whole row, all Up, all Sub) and the smallest kept, the first of equal ones.
TEST(PeriodicPngTest, AShortSegmentIsFilteredTheWayItDeflatesSmallest) {
  std::mt19937 random(15);
  std::vector<int> noise(16 * 3 + 600);
  for (int& v : noise) v = static_cast<int>(random() % 256);
  struct Case {
    const char* what;
    RasterImage unit;
    int width;
    const char* smallest;
  };
  const Case cases[] = {
      {"two colours at random", TwoColourNoise(200, 16, 16), 200, "none"},
      {"smooth", PhotoLike(200, 16, 15), 200, "heuristic"},
      {"smooth, repeated across", PhotoLike(47, 16, 19), 200, "heuristic"},
      {"noise enlarged into blocks of 4 x 4",
       PictureOf(200, 16, [&](int x, int y, int c) { return noise[3 * (x / 4 + 7 * (y / 4)) + c]; }), 200, "up"},
      {"rows of even steps, each its own", PictureOf(200, 16, [&](int x, int y, int c) { return x * noise[3 * y + c]; }),
       200, "sub"},
  };
  const char* names[] = {"none", "heuristic", "up", "sub"};
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HandDecoded d = DecodeByHand(Encode(c.unit, c.width, 16));
    ASSERT_EQ(d.error, "");
    const std::size_t rgbBytes = 3 * static_cast<std::size_t>(c.width);
    std::size_t smallestSize = SIZE_MAX, smallest = 0;
    std::vector<std::vector<int>> types(4);
    for (std::size_t way = 0; way < 4; ++way) {
      Bytes filtered;
      for (int y = 1; y < 16; ++y) {
        const std::uint8_t* raw = d.rgb.data() + rgbBytes * static_cast<std::size_t>(y);
        const std::uint8_t* above = raw - rgbBytes;
        const int type = way == 0 ? 0 : way == 1 ? HeuristicFilter(raw, above, rgbBytes) : way == 2 ? 2 : 1;
        types[way].push_back(type);
        filtered.push_back(static_cast<std::uint8_t>(type));
        for (std::size_t i = 0; i < rgbBytes; ++i) {
          const int a = i >= 3 ? raw[i - 3] : 0, upLeft = i >= 3 ? above[i - 3] : 0;
          filtered.push_back(static_cast<std::uint8_t>(raw[i] - Predicted(type, a, above[i], upLeft)));
        }
      }
      Bytes out(libdeflate_deflate_compress_bound(compressor, filtered.size()));
      const std::size_t size =
          libdeflate_deflate_compress(compressor, filtered.data(), filtered.size(), out.data(), out.size());
      if (size < smallestSize) smallestSize = size, smallest = way;
    }
    EXPECT_STREQ(names[smallest], c.smallest);
    EXPECT_EQ(std::vector<int>(d.filters.begin() + 1, d.filters.end()), types[smallest]);
  }
  libdeflate_free_compressor(compressor);
}

// A tall unit is deflated in segments of a few MiB, each filtered as a
// sample of it deflates smallest: the rows of two colours not at all, the
// smooth rows filtered.
TEST(PeriodicPngTest, EachRunOfRowsHasItsOwnFilters) {
  const RasterImage top = TwoColourNoise(2000, 1400, 17), bottom = PhotoLike(2000, 1400, 18);
  const RasterImage unit = testing::ImageFrom(
      2000, 2800, [&](int x, int y) { return y < 1400 ? top.PixelAt(x, y) : bottom.PixelAt(x, y - 1400); });
  const HandDecoded d = DecodeByHand(Encode(unit, 2000, 2800));
  ASSERT_EQ(d.error, "");
  for (int y = 1; y < 700; ++y) EXPECT_EQ(d.filters[y], 0) << y;
  for (int y = 2100; y < 2800; ++y) EXPECT_NE(d.filters[y], 0) << y;
}

}  // namespace
}  // namespace mosalith
