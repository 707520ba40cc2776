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

Rect AreaBeforeOrienting(Rect area, Orientation o, int width, int height) {
  if (area.Width() <= 0 || area.Height() <= 0) return Rect{};
  // The orientation maps corner pixels to corner pixels.
  const int x0 = o.xu * area.left + o.xv * area.top + o.xEnd * (width - 1);
  const int x1 = o.xu * (area.right - 1) + o.xv * (area.bottom - 1) + o.xEnd * (width - 1);
  const int y0 = o.yu * area.left + o.yv * area.top + o.yEnd * (height - 1);
  const int y1 = o.yu * (area.right - 1) + o.yv * (area.bottom - 1) + o.yEnd * (height - 1);
  return Rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
}

}  // namespace mosalith
