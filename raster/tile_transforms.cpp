// SPDX-License-Identifier: GPL-3.0-or-later
#include "tile_transforms.h"

#include <cstring>
#include <stdexcept>

namespace mosalith {
namespace {

// One row of an oriented copy: n pixels taken step bytes apart. Step is a
// compile-time constant where one is given, so a mirrored row runs as fast
// as a plain one; a turned row walks down a column at run-time steps.
template <std::ptrdiff_t Step>
void CopySteppingRow(const std::uint8_t* from, std::ptrdiff_t step, std::uint8_t* to, int n) {
  const std::ptrdiff_t s = Step != 0 ? Step : step;
  for (int u = 0; u < n; ++u) std::memcpy(to + 4 * u, from + u * s, 4);
}

void CopyRow(const std::uint8_t* from, std::ptrdiff_t step, std::uint8_t* to, int n) {
  if (step == 4) return CopySteppingRow<4>(from, step, to, n);
  if (step == -4) return CopySteppingRow<-4>(from, step, to, n);
  CopySteppingRow<0>(from, step, to, n);
}

}  // namespace

void CopyOriented(const RasterImage& square, Orientation o, RasterImage& target, int left, int top) {
  const int side = square.Width();
  if (side != square.Height() || square.Depth() == PixelDepth::Indexed8 || target.Depth() == PixelDepth::Indexed8 ||
      BytesPerPixel(square.Depth()) != 4 || BytesPerPixel(target.Depth()) != 4 || left < 0 || top < 0 ||
      left > target.Width() - side || top > target.Height() - side) {
    throw std::logic_error("CopyOriented needs a square of 4-byte pixels that fits the target");
  }
  if (side == 0) return;
  // Walking u by one steps the source by xu columns and yu rows.
  const std::ptrdiff_t rowStep = side > 1 ? square.Row(1) - square.Row(0) : 0;
  const std::ptrdiff_t step = 4 * std::ptrdiff_t{o.xu} + rowStep * o.yu;
  const int last = side - 1;
  for (int v = 0; v < side; ++v) {
    const std::uint8_t* from = square.Row(o.yv * v + o.yEnd * last) + 4 * std::ptrdiff_t{o.xv * v + o.xEnd * last};
    std::uint8_t* to = target.Row(top + v) + 4 * std::ptrdiff_t{left};
    CopyRow(from, step, to, side);
  }
}

RasterImage Oriented(const RasterImage& square, Orientation orientation) {
  RasterImage copy;
  SetPixelDepth(copy, square.Depth());
  copy.Recreate(square.Width(), square.Height());  // every pixel is written next
  CopyOriented(square, orientation, copy, 0, 0);
  return copy;
}

}  // namespace mosalith
