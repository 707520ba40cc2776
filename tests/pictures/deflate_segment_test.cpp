// SPDX-License-Identifier: GPL-3.0-or-later
// libdeflate's whole streams turned into pieces of one: the final block and
// the end found as zlib finds them, pieces laid one after another (and one
// of them again and again) inflating to their data laid alike, and the
// Adler-32 of the whole from those of the pieces.

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pictures/deflate_blocks.h"
#include "pictures/deflate_segment.h"
#include "pictures/png_chunk.h"

namespace mosalith {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Data of several kinds, so that libdeflate and zlib make stored, fixed and
// dynamic blocks, short and long codes.
Bytes Data(int kind, std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) {
    switch (kind) {
      case 0: data[i] = static_cast<std::uint8_t>(random()); break;                       // noise
      case 1: data[i] = static_cast<std::uint8_t>("the quick brown fox "[random() % 20]); break;  // text
      case 2: data[i] = static_cast<std::uint8_t>(i / 5000 % 3); break;                    // long runs
      default: data[i] = static_cast<std::uint8_t>(128 + 60 * std::sin(static_cast<double>(i) * 0.01) + static_cast<double>(random() % 5)); break;  // smooth
    }
  }
  return data;
}

Bytes ZlibDeflate(const Bytes& data, int level, int strategy, int memLevel) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, -15, memLevel, strategy);
  Bytes out(deflateBound(&stream, data.size()) + 16);
  stream.next_in = const_cast<std::uint8_t*>(data.data());  // zlib's interface lacks const
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

Bytes LibdeflateDeflate(const Bytes& data, int level) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  Bytes out(libdeflate_deflate_compress_bound(compressor, data.size()));
  out.resize(libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

// Where zlib, stopping at every block boundary, finds the final block's
// header; nothing where it finds no whole stream ending in the last byte. (At the stream's end zlib
// drops the last byte's unused bits, so the end is checked otherwise.)
std::optional<std::uint64_t> ZlibFinalBlockHeader(const Bytes& stream, std::size_t outputSize) {
  z_stream z{};
  inflateInit2(&z, -15);
  Bytes out(outputSize + 1);
  z.next_in = const_cast<std::uint8_t*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  std::uint64_t boundary = 0;
  std::optional<std::uint64_t> finalHeader, found;
  for (;;) {
    const int result = inflate(&z, Z_BLOCK);
    if ((z.data_type & 64) != 0 && !finalHeader) finalHeader = boundary;
    if (result == Z_STREAM_END) {
      if (z.avail_in == 0) found = finalHeader;
      break;
    }
    if (result != Z_OK) break;
    if ((z.data_type & 128) != 0) boundary = std::uint64_t{z.total_in} * 8 - static_cast<unsigned>(z.data_type & 7);
  }
  inflateEnd(&z);
  return found;
}

// What zlib makes of a raw deflate stream that ends at its last byte, at
// most most bytes; nothing for any other data.
std::optional<Bytes> Inflated(const Bytes& stream, std::size_t most) {
  Bytes out(most + 1);
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = const_cast<std::uint8_t*>(stream.data());  // zlib's interface lacks const
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const bool ended = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0 && z.total_out <= most;
  out.resize(z.total_out);
  inflateEnd(&z);
  if (!ended) return std::nullopt;
  return out;
}

// The stream with its final block made not final and an empty final block
// of fixed codes written from end on: zlib reads it as the same data only
// where both places are right.
Bytes InflatedWithAnotherEnd(const Bytes& stream, const FinalDeflateBlock& final, std::size_t outputSize) {
  Bytes changed(stream);
  changed.resize((final.endBit + 10 + 7) / 8, 0);
  changed[final.headerBit / 8] &= static_cast<std::uint8_t>(~(1u << (final.headerBit % 8)));
  // Final, fixed codes (type 1, lowest bit first), end of block (7 zeros).
  for (std::uint64_t bit = final.endBit; bit < final.endBit + 10; ++bit) {
    const bool one = bit - final.endBit < 2;
    changed[bit / 8] = static_cast<std::uint8_t>((changed[bit / 8] & ~(1u << (bit % 8))) | (one ? 1u << (bit % 8) : 0));
  }
  return Inflated(changed, outputSize).value_or(Bytes());
}

struct Stream {
  std::string what;
  Bytes data, deflated;
};

std::vector<Stream> Streams() {
  std::vector<Stream> streams;
  const std::size_t sizes[] = {0, 1, 100, 70000, 300000};
  for (int kind = 0; kind < 4; ++kind) {
    for (const std::size_t size : sizes) {
      const Bytes data = Data(kind, size, static_cast<std::uint32_t>(kind * 7 + size));
      const std::string what = "kind " + std::to_string(kind) + ", " + std::to_string(size) + " bytes, ";
      for (const int level : {0, 1, 6, 12}) {
        streams.push_back({what + "libdeflate " + std::to_string(level), data, LibdeflateDeflate(data, level)});
      }
      for (const auto& [name, strategy] : {std::pair{"default", Z_DEFAULT_STRATEGY}, std::pair{"fixed", Z_FIXED},
                                           std::pair{"Huffman only", Z_HUFFMAN_ONLY}, std::pair{"RLE", Z_RLE}}) {
        // memLevel 1 makes zlib end its blocks often.
        streams.push_back({what + "zlib " + name, data, ZlibDeflate(data, 6, strategy, 1)});
      }
      streams.push_back({what + "zlib stored", data, ZlibDeflate(data, 0, Z_DEFAULT_STRATEGY, 8)});
    }
  }
  return streams;
}

TEST(DeflateBlocksTest, FindsTheFinalBlockWhereZlibDoes) {
  for (const Stream& s : Streams()) {
    SCOPED_TRACE(s.what);
    const std::optional<std::uint64_t> zlibHeader = ZlibFinalBlockHeader(s.deflated, s.data.size());
    ASSERT_TRUE(zlibHeader.has_value());
    const std::optional<FinalDeflateBlock> ours = FindFinalDeflateBlock(s.deflated.data(), s.deflated.size());
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(ours->headerBit, *zlibHeader);
    EXPECT_EQ((ours->endBit + 7) / 8, s.deflated.size());
    EXPECT_TRUE(InflatedWithAnotherEnd(s.deflated, *ours, s.data.size()) == s.data);
  }
}

TEST(DeflateBlocksTest, RefusesWhatIsNotOneWholeStream) {
  const Bytes data = Data(3, 70000, 1);
  const Bytes deflated = LibdeflateDeflate(data, 6);
  ASSERT_TRUE(FindFinalDeflateBlock(deflated.data(), deflated.size()).has_value());
  for (std::size_t size = 0; size < deflated.size(); size += 1 + size / 3) {
    EXPECT_FALSE(FindFinalDeflateBlock(deflated.data(), size).has_value()) << "cut to " << size << " bytes";
  }
  Bytes longer = deflated;
  longer.push_back(0);
  EXPECT_FALSE(FindFinalDeflateBlock(longer.data(), longer.size()).has_value()) << "a byte after the end";
  const FinalDeflateBlock final = *FindFinalDeflateBlock(deflated.data(), deflated.size());
  if (final.endBit % 8 != 0) {
    Bytes padded = deflated;
    padded.back() |= 0x80;
    EXPECT_FALSE(FindFinalDeflateBlock(padded.data(), padded.size()).has_value()) << "a set padding bit";
  }
  const std::uint8_t reservedType[] = {0x07, 0x00};  // final, block type 3
  EXPECT_FALSE(FindFinalDeflateBlock(reservedType, sizeof reservedType).has_value());
  const std::uint8_t badStoredLength[] = {0x01, 0x05, 0x00, 0xFA, 0xFE, 1, 2, 3, 4, 5};  // 5 against ~0x0105
  EXPECT_FALSE(FindFinalDeflateBlock(badStoredLength, sizeof badStoredLength).has_value());
}

// Damaged streams, seeded by case number: never a read out of bounds (the
// sanitizers watch), and every one zlib reads whole found alike, once the
// unused bits of its last byte are cleared.
TEST(DeflateBlocksTest, DamagedStreamsAreReadSafelyAndLikeZlib) {
  const Bytes data = Data(1, 3000, 2);
  const Bytes deflated = LibdeflateDeflate(data, 6);
  int compared = 0;
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    std::mt19937 random(seed);
    Bytes damaged = deflated;
    for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips) {
      damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    std::optional<FinalDeflateBlock> ours = FindFinalDeflateBlock(damaged.data(), damaged.size());
    const std::optional<std::uint64_t> zlibHeader = ZlibFinalBlockHeader(damaged, 1 << 16);
    if (!zlibHeader) continue;
    SCOPED_TRACE("case " + std::to_string(seed));
    for (int kept = 7; !ours && kept >= 0; --kept) {
      damaged.back() &= static_cast<std::uint8_t>((1u << kept) - 1);
      ours = FindFinalDeflateBlock(damaged.data(), damaged.size());
    }
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(ours->headerBit, *zlibHeader);
    EXPECT_FALSE(InflatedWithAnotherEnd(damaged, *ours, 1 << 16).empty());
    ++compared;
  }
  EXPECT_GT(compared, 10);  // damage that leaves a whole stream happens often enough to compare
}

TEST(DeflateSegmentTest, AdlerOfTheWholeFromThePieces) {
  std::mt19937 random(3);
  const std::uint64_t lengths[] = {0, 1, 65520, 65521, 65522, (std::uint64_t{1} << 32) + 5, 1000000000000};
  for (const std::uint64_t length : lengths) {
    for (int i = 0; i < 20; ++i) {
      const auto first = static_cast<std::uint32_t>(random() % 65521 | (random() % 65521) << 16);
      const auto second = static_cast<std::uint32_t>(random() % 65521 | (random() % 65521) << 16);
      EXPECT_EQ(CombineAdler32(first, second, length),
                adler32_combine64(first, second, static_cast<z_off64_t>(length)))
          << length;
    }
  }
}

// The pieces of one stream as a PNG's IDAT data hold them: each piece as
// often as asked, then an empty final block.
TEST(DeflateSegmentTest, PiecesLaidOneAfterAnotherInflateToTheirDataLaidAlike) {
  std::mt19937 random(4);
  for (const int level : {1, 6, 12}) {
    SegmentDeflater deflater(level);
    Bytes stream, expected;
    std::uint32_t adler = 1;
    bool endedAt[8] = {};
    for (int piece = 0; piece < 160; ++piece) {
      const std::size_t size = piece == 0 ? 0 : piece == 1 ? 1 : random() % 5000;
      const Bytes data = Data(piece % 4, size, static_cast<std::uint32_t>(random()));
      DeflateSegment segment;
      deflater.Deflate(data.data(), data.size(), segment);
      EXPECT_EQ(segment.length, data.size());
      EXPECT_EQ(segment.adler, adler32(1, data.data(), static_cast<uInt>(data.size())));
      if (!data.empty()) {
        const Bytes whole = LibdeflateDeflate(data, level);
        endedAt[FindFinalDeflateBlock(whole.data(), whole.size())->endBit % 8] = true;
      }
      for (int copies = 1 + piece % 3; copies > 0; --copies) {
        stream.insert(stream.end(), segment.bytes.begin(), segment.bytes.end());
        expected.insert(expected.end(), data.begin(), data.end());
        adler = CombineAdler32(adler, segment.adler, segment.length);
      }
    }
    stream.push_back(0x03);  // an empty final block with fixed codes
    stream.push_back(0x00);
    EXPECT_TRUE(Inflated(stream, expected.size()) == expected) << "level " << level;
    EXPECT_EQ(adler, adler32(1, expected.data(), static_cast<uInt>(expected.size())));
    // Every way a segment's last block can end inside its byte was met.
    for (int bits = 0; bits < 8; ++bits) EXPECT_TRUE(endedAt[bits]) << "level " << level << ", " << bits << " bits";
  }
}

TEST(DeflateSegmentTest, TheSmallestCandidateIsKeptTheFirstOfEqualOnes) {
  SegmentDeflater deflater(6);
  const Bytes noise = Data(0, 5000, 5), runs = Data(2, 5000, 6), text = Data(1, 5000, 7);
  const std::vector<std::vector<const Bytes*>> orders = {
      {&noise, &runs, &text}, {&runs, &noise, &text}, {&text, &noise, &runs}, {&runs}};
  for (const auto& order : orders) {
    std::vector<const std::uint8_t*> candidates;
    for (const Bytes* data : order) candidates.push_back(data->data());
    EXPECT_EQ(order[deflater.SmallestOf(candidates, 5000)], &runs);
    DeflateSegment segment;
    deflater.DeflateSmallest(candidates, 5000, segment);
    EXPECT_EQ(segment.adler, adler32(1, runs.data(), 5000));
    EXPECT_EQ(segment.length, 5000u);
  }
  const Bytes sameRuns = runs;
  const std::vector<const std::uint8_t*> equal = {noise.data(), runs.data(), sameRuns.data()};
  EXPECT_EQ(deflater.SmallestOf(equal, 5000), 1u);
}

}  // namespace
}  // namespace mosalith
