// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_orientation.h"

#include <algorithm>
#include <cstring>

namespace mosalith {
namespace {

// A turned picture is read down its columns: bands of this many columns of
// the result keep the rows of the picture that they read in the cache.
constexpr int kBand = 64;

// Copies pixels count times, bytes wide, the source step bytes apart.
void CopyStepping(const std::uint8_t* from, std::ptrdiff_t step, std::uint8_t* to, int bytes, int count) {
  for (int i = 0; i < count; ++i, from += step, to += bytes) std::memcpy(to, from, static_cast<std::size_t>(bytes));
}

}  // namespace

RasterImage OrientedPicture(const RasterImage& picture, Orientation o) {
  const int width = picture.Width(), height = picture.Height();
  const int outWidth = SwapsSides(o) ? height : width, outHeight = SwapsSides(o) ? width : height;
  RasterImage result;
  SetPixelDepth(result, picture.Depth());
  result.Recreate(outWidth, outHeight);  // every pixel is written below
  if (picture.Depth() == PixelDepth::Indexed8) result.SetPalette(picture.Palette());
  if (picture.Empty()) return result;

  const int bytes = BytesPerPixel(picture.Depth());
  // Walking u by one steps the picture by xu columns and yu rows.
  const std::ptrdiff_t rowStep = height > 1 ? picture.Row(1) - picture.Row(0) : 0;
  const std::ptrdiff_t step = bytes * std::ptrdiff_t{o.xu} + rowStep * o.yu;
  for (int u0 = 0; u0 < outWidth; u0 += kBand) {
    const int count = std::min(kBand, outWidth - u0);
    for (int v = 0; v < outHeight; ++v) {
      const int x = o.xu * u0 + o.xv * v + o.xEnd * (width - 1);
      const int y = o.yu * u0 + o.yv * v + o.yEnd * (height - 1);
      CopyStepping(picture.Row(y) + bytes * std::ptrdiff_t{x}, step, result.Row(v) + bytes * std::ptrdiff_t{u0}, bytes,
                   count);
    }
  }
  return result;
}

}  // namespace mosalith
