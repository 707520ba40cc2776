#include "bitmap_header.h"

#include "picture_limits.h"
#include "picture_sources.h"

namespace mosalith {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // BITMAPCOREHEADER: 16-bit sizes
constexpr std::uint32_t kMinInfoHeaderBytes = 16;

std::uint32_t Get(std::span<const std::uint8_t> data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data[at + static_cast<std::size_t>(i)];
  return value;
}

[[noreturn]] void NotValid() { throw PictureError("Bitmap image is not valid"); }

}  // namespace

BitmapHeader ReadBitmapHeader(std::span<const std::uint8_t> data) {
  if (data.size() < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') NotValid();
  const std::uint32_t infoBytes = Get(data, kFileHeaderBytes, 4);
  const std::size_t at = kFileHeaderBytes + 4;
  BitmapHeader header;
  if (infoBytes == kCoreHeaderBytes) {
    if (data.size() < kFileHeaderBytes + kCoreHeaderBytes) NotValid();
    header.width = Get(data, at, 2);
    header.height = Get(data, at + 2, 2);
    header.bitsPerPixel = static_cast<int>(Get(data, at + 6, 2));
  } else if (infoBytes >= kMinInfoHeaderBytes) {
    if (data.size() < kFileHeaderBytes + kMinInfoHeaderBytes) NotValid();
    header.width = static_cast<std::int32_t>(Get(data, at, 4));
    header.height = static_cast<std::int32_t>(Get(data, at + 4, 4));
    header.bitsPerPixel = static_cast<int>(Get(data, at + 10, 2));
    if (header.height < 0) header.height = -header.height;  // top-down rows; 64-bit, so INT_MIN is safe
  } else {
    NotValid();
  }
  if (header.width < 0) NotValid();
  CheckPictureSize(header.width, header.height);
  return header;
}

}  // namespace mosalith
