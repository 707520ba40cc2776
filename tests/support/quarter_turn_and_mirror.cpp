// SPDX-License-Identifier: GPL-3.0-or-later
#include "quarter_turn_and_mirror.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace mosalith::testing {

void RotateQuarter(RasterImage& image) {
  SetPixelDepth(image, PixelDepth::Bits32);
  RasterImage turned;
  SetPixelDepth(turned, PixelDepth::Bits32);
  const int h = image.Height();
  const int w = image.Width();
  turned.SetWidth(h);
  turned.SetHeight(w);
  if (!image.Empty()) {
    // 32-bit rows lie bottom-up with a stride of exactly 4 * w bytes, so
    // stepping 4 * w bytes forward from a pixel reaches the pixel above it.
    const std::uint8_t* bottomRow = PixelRow(image, h - 1);
    for (int r = 0; r < w; ++r) {
      std::uint8_t* p = PixelRow(turned, r);
      const std::uint8_t* q = bottomRow + 4 * static_cast<std::ptrdiff_t>(r);
      for (int i = 0; i < h; ++i, q += 4 * static_cast<std::ptrdiff_t>(w)) std::memcpy(p + 4 * i, q, 4);
    }
  }
  AssignImage(image, std::move(turned));
}

void MirrorRows(RasterImage& image) {
  if (image.Depth() != PixelDepth::Bits24) throw std::logic_error("MirrorRows needs 24-bit pixels");
  const int w = image.Width();
  std::vector<std::uint8_t> buffer(3 * static_cast<std::size_t>(w));
  for (int r = 0; r < image.Height() && w > 0; ++r) {
    std::uint8_t* row = PixelRow(image, r);
    std::memcpy(buffer.data(), row, buffer.size());  // the fill bytes after them stay untouched
    for (int i = 0; i < w; ++i) std::memcpy(row + 3 * i, &buffer[3 * static_cast<std::size_t>(w - 1 - i)], 3);
  }
  AssignImage(image, image);
}

}  // namespace mosalith::testing
