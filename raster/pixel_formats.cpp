// SPDX-License-Identifier: GPL-3.0-or-later
#include "pixel_formats.h"

#include <cstring>

namespace mosalith::detail {
namespace {

// Moves colours (blue, green, red) between 3- and 4-byte pixels, a whole
// 32-bit word at a time: this runs on every tile of every mouse move.
template <int SrcBytes, int DstBytes, std::uint8_t FourthByte>
void Repack(const std::uint8_t* src, int n, std::uint8_t* dst) {
  constexpr std::uint32_t kFourth = std::uint32_t{FourthByte} << 24;
  if (n <= 0) return;
  // Every pixel but the last may be read (and, for 3-byte targets, written)
  // as four bytes: the extra byte belongs to the next pixel.
  for (int i = 0; i < n - 1; ++i) {
    std::uint32_t v;
    std::memcpy(&v, src + SrcBytes * i, 4);
    if constexpr (DstBytes == 4) v = (v & 0x00FFFFFFu) | kFourth;
    std::memcpy(dst + DstBytes * i, &v, 4);
  }
  const std::uint8_t* s = src + SrcBytes * (n - 1);
  std::uint8_t* d = dst + DstBytes * (n - 1);
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
  if constexpr (DstBytes == 4) d[3] = FourthByte;
}

template <int DstBytes, std::uint8_t FourthByte>
void Unpalette(const std::uint8_t* src, const Rgb* palette, int paletteSize, int n, std::uint8_t* dst) {
  for (int i = 0; i < n; ++i) {
    // An index beyond the table shows black, as a DIB does.
    const Rgb c = src[i] < paletteSize ? palette[src[i]] : clBlack;
    dst[0] = c.b;
    dst[1] = c.g;
    dst[2] = c.r;
    if constexpr (DstBytes == 4) dst[3] = FourthByte;
    dst += DstBytes;
  }
}

}  // namespace

void ConvertRow(const std::uint8_t* srcRow, PixelDepth srcDepth, const Rgb* palette, int paletteSize, int x0,
                int n, std::uint8_t* dst, PixelDepth dstDepth) {
  const std::uint8_t* src = srcRow + static_cast<std::ptrdiff_t>(x0) * BytesPerPixel(srcDepth);
  if (srcDepth == dstDepth) {
    std::memcpy(dst, src, static_cast<std::size_t>(n) * BytesPerPixel(srcDepth));
    return;
  }
  if (srcDepth == PixelDepth::Indexed8) {
    switch (dstDepth) {
      case PixelDepth::Bits24: return Unpalette<3, 0>(src, palette, paletteSize, n, dst);
      case PixelDepth::Bits32: return Unpalette<4, 0>(src, palette, paletteSize, n, dst);
      case PixelDepth::Device: return Unpalette<4, 0xFF>(src, palette, paletteSize, n, dst);
      case PixelDepth::Indexed8: break;
    }
  } else if (srcDepth == PixelDepth::Bits24) {
    switch (dstDepth) {
      case PixelDepth::Bits32: return Repack<3, 4, 0>(src, n, dst);
      case PixelDepth::Device: return Repack<3, 4, 0xFF>(src, n, dst);
      default: break;
    }
  } else {  // Bits32 or Device
    switch (dstDepth) {
      case PixelDepth::Bits24: return Repack<4, 3, 0>(src, n, dst);
      case PixelDepth::Bits32: return Repack<4, 4, 0>(src, n, dst);
      case PixelDepth::Device: return Repack<4, 4, 0xFF>(src, n, dst);
      default: break;
    }
  }
  throw std::logic_error("no conversion into a colour table");
}

void PutPixel(std::uint8_t* dst, PixelDepth depth, Rgb colour) {
  if (depth == PixelDepth::Indexed8) throw std::logic_error("cannot draw on an image with a colour table");
  dst[0] = colour.b;
  dst[1] = colour.g;
  dst[2] = colour.r;
  if (BytesPerPixel(depth) == 4) dst[3] = FourthByte(depth);
}

Rgb GetPixel(const std::uint8_t* row, PixelDepth depth, const Rgb* palette, int paletteSize, int x) {
  if (depth == PixelDepth::Indexed8) return row[x] < paletteSize ? palette[row[x]] : clBlack;
  const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * BytesPerPixel(depth);
  return Rgb{p[2], p[1], p[0]};
}

}  // namespace mosalith::detail
