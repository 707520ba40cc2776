// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/exif_orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pictures/picture_fixtures.h"

namespace mosalith {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ExifBlock;

// The turn or mirror of each tag value, 1 to 8.
constexpr Orientation kByValue[] = {kAsCaptured,        kMirroredLeftRight, kTurnedHalf,      kMirroredTopBottom,
                                    kTransposed,        kTurnedClockwise,   kTransposedAcrossAntiDiagonal,
                                    kTurnedCounterclockwise};

// Expected values are looked up by tag value minus one, so tag 6 is checked against kByValue[5],
// kTurnedClockwise.
TEST(ExifOrientation, EachTagValueInEitherByteOrder) {
  for (bool bigEndian : {false, true}) {
    for (int value = 1; value <= 8; ++value) {
      EXPECT_EQ(ExifOrientation(ExifBlock(value, bigEndian)), kByValue[value - 1])
          << value << (bigEndian ? " big-endian" : " little-endian");
    }
  }
}

// Offsets in ExifBlock's little-endian block: the TIFF header at 6, the
// directory at 14 (its count, then three entries of 12 bytes), Orientation
// the second entry.
constexpr std::size_t kTiff = 6, kCount = 14, kOrientationEntry = 28;

// The block is taken by value, so the caller's copy stays intact and one good block can serve many
// cases. The bytes overwrite in place and never lengthen the block, so at plus their count must
// stay within its size.
Bytes Changed(Bytes block, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) block[at++] = b;
  return block;
}

// Keeps the first size bytes; size must not exceed the block's length.
Bytes Cut(const Bytes& block, std::size_t size) { return Bytes(block.begin(), block.begin() + static_cast<long>(size)); }

// The undamaged block is first shown to give a turn; otherwise kAsCaptured below could come from a
// block that never worked.
TEST(ExifOrientation, DamagedOrLyingBlocksLeaveThePictureAsStored) {
  const Bytes turned = ExifBlock(6);
  ASSERT_EQ(ExifOrientation(turned), kTurnedClockwise);
  // Multi-byte fields are little-endian, so changing the first byte changes the low one: tag
  // 0x0112 becomes 0x0113. The cut at 28 + 9 = 37 bytes keeps the value's low byte but not the
  // whole entry.
  const struct {
    const char* name;
    Bytes block;
  } cases[] = {
      {"value 0", ExifBlock(0)},
      {"value 9", ExifBlock(9)},
      {"value 65535", ExifBlock(0xFFFF)},
      {"no Exif header", Changed(turned, 4, {1})},
      {"empty", {}},
      {"header alone", Cut(turned, 6)},
      {"mixed byte order", Changed(turned, kTiff, {'I', 'M'})},
      {"unknown byte order", Changed(turned, kTiff, {'X', 'X'})},
      {"not 42", Changed(turned, kTiff + 2, {43})},
      {"directory inside the header", Changed(turned, kTiff + 4, {4})},
      {"directory beyond the block", Changed(turned, kTiff + 4, {0xFF, 0xFF})},
      {"more entries than the block holds", Changed(turned, kCount, {4})},
      {"cut inside the orientation entry", Cut(turned, kOrientationEntry + 9)},
      {"cut inside the directory", Cut(turned, turned.size() - 5)},
      {"a long instead of a short", Changed(turned, kOrientationEntry + 2, {4})},
      {"two values", Changed(turned, kOrientationEntry + 4, {2})},
      {"no orientation tag", Changed(turned, kOrientationEntry, {0x13})},
  };
  for (const auto& c : cases) EXPECT_EQ(ExifOrientation(c.block), kAsCaptured) << c.name;
}

}  // namespace
}  // namespace mosalith
