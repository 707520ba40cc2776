// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap_header.h"

#include "picture_limits.h"
#include "picture_sources.h"

namespace mosalith {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;

// Little-endian: the loop starts at the highest byte, so bytes 36 00 give 0x36. It does no bounds
// check, so callers must first prove that at + bytes fits in the data, with bytes at most 4.
std::uint32_t Get(std::span<const std::uint8_t> data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data[at + static_cast<std::size_t>(i)];
  return value;
}

[[noreturn]] void NotValid() { throw PictureError(PictureFailure::BitmapNotValid, "Bitmap image is not valid"); }

// The bytes of each known info header that are read: all of it, but of the
// OS/2 2.x header only the 40 it shares with the common one. 0: unknown.
std::size_t BytesRead(std::uint32_t headerBytes) {
  switch (headerBytes) {
    case 12: case 16: case 40: case 52: case 56: case 108: case 124: return headerBytes;
    case 64: return 40;
    default: return 0;
  }
}

}  // namespace

BitmapHeader ReadBitmapHeader(std::span<const std::uint8_t> data) {
  // 18 bytes cover the file header and the info header's own size field, which must be readable
  // before the header kind is known.
  if (data.size() < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') NotValid();
  const std::uint32_t infoBytes = Get(data, kFileHeaderBytes, 4);
  const std::size_t read = BytesRead(infoBytes);
  // This one check covers the field reads below: with 56 bytes read, the last mask ends at 18 + 36
  // + 16 = 70 = 14 + 56.
  if (read == 0 || data.size() < kFileHeaderBytes + read) NotValid();
  const std::size_t at = kFileHeaderBytes + 4;
  BitmapHeader header;
  header.headerBytes = static_cast<int>(infoBytes);
  header.dataOffset = Get(data, 10, 4);
  header.end = kFileHeaderBytes + read;
  // The 12-byte header stores unsigned 16-bit sizes, so its height can't be negative and topDown
  // is left untouched.
  if (infoBytes == 12) {
    header.width = Get(data, at, 2);
    header.height = Get(data, at + 2, 2);
    header.planes = static_cast<int>(Get(data, at + 4, 2));
    header.bitsPerPixel = static_cast<int>(Get(data, at + 6, 2));
  } else {
    header.width = static_cast<std::int32_t>(Get(data, at, 4));
    header.height = static_cast<std::int32_t>(Get(data, at + 4, 4));
    header.planes = static_cast<int>(Get(data, at + 8, 2));
    header.bitsPerPixel = static_cast<int>(Get(data, at + 10, 2));
    header.topDown = header.height < 0;
    if (header.topDown) header.height = -header.height;  // 64-bit, so INT_MIN is safe
  }
  // The 12- and 16-byte headers end before these fields, which then keep their defaults.
  if (read >= 40) {
    header.compression = Get(data, at + 12, 4);
    header.coloursUsed = Get(data, at + 28, 4);
  }
  // A 52-byte header ends after three masks; the fourth needs 56.
  if (read >= 52) {
    header.masksInHeader = true;
    for (std::size_t i = 0; i < (read >= 56 ? 4u : 3u); ++i) header.masks[i] = Get(data, at + 36 + 4 * i, 4);
  }
  if (header.width < 0) NotValid();
  CheckPictureSize(header.width, header.height);
  return header;
}

}  // namespace mosalith
