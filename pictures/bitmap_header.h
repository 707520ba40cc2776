#pragma once
// What a Windows bitmap file's headers claim, read before any decoder sees
// the file, so an absurd size is refused before pixel memory is taken.

#include <cstdint>
#include <span>

namespace mosalith {

struct BitmapHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive; top-down files have a negative height field
  int bitsPerPixel = 0;
};

// Fails with "Bitmap image is not valid" unless the data begin with the
// bitmap signature (bytes 42 4D) and hold a readable info header, and with
// "Picture too large: ..." beyond the picture size limit.
BitmapHeader ReadBitmapHeader(std::span<const std::uint8_t> data);

}  // namespace mosalith
