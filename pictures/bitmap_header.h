// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a Windows bitmap file's headers say, read once for both the size
// checks and the reader, so an absurd size is refused before pixel memory
// is taken and the reader decodes what was checked.

#include <array>
#include <cstdint>
#include <span>

namespace mosalith {

struct BitmapHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive; top-down files have a negative height field
  bool topDown = false;
  int headerBytes = 0;  // the info header's size: 12, 16, 40, 52, 56, 64, 108 or 124
  int planes = 0;
  int bitsPerPixel = 0;
  std::uint32_t compression = 0;  // 0 where the header has no such field
  std::uint32_t coloursUsed = 0;
  // Red, green, blue and alpha channel masks, where the header holds them
  // (52 bytes and more, the 64-byte OS/2 header aside).
  bool masksInHeader = false;
  std::array<std::uint32_t, 4> masks{};
  std::uint32_t dataOffset = 0;  // where the file header says the pixels begin
  std::size_t end = 0;           // the first byte after the fields read
};

// Fails with "Bitmap image is not valid" unless the data begin with the
// bitmap signature (bytes 42 4D) and hold a whole info header of a known
// size, and with "Picture too large: ..." beyond the picture size limit.
// The 12-byte (OS/2 1.x) header has unsigned 16-bit sizes, every other one
// signed 32-bit sizes; of the 64-byte (OS/2 2.x) header the fields it shares
// with the 40-byte one are read.
BitmapHeader ReadBitmapHeader(std::span<const std::uint8_t> data);

}  // namespace mosalith
