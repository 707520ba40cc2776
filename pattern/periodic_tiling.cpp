// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodic_tiling.h"

#include <algorithm>
#include <cstring>

namespace mosalith::detail {
namespace {

// Floor modulo for a positive modulus.
int Wrap(int value, int modulus) { return (value % modulus + modulus) % modulus; }

}  // namespace

void StampWrapped(RasterImage& cell, int x, int y, const PreparedStamp& stamp) {
  const int width = cell.Width(), height = cell.Height();
  if (width <= 0 || height <= 0) return;
  const RasterImage& image = stamp.Image();
  // Copies one period further left or up, as long as they reach the cell.
  for (int left = Wrap(x, width); left + image.Width() > 0; left -= width) {
    for (int top = Wrap(y, height); top + image.Height() > 0; top -= height) Stamp(cell, left, top, stamp);
  }
}

RasterImage RepeatCell(const RasterImage& cell, int width, int height, int coverWidth, int coverHeight) {
  if (cell.Depth() != PixelDepth::Device || cell.Empty()) throw std::logic_error("RepeatCell needs a device cell");
  RasterImage pattern;
  pattern.Recreate(width, height);  // every pixel is written below
  if (pattern.Empty()) return pattern;
  coverWidth = std::clamp(coverWidth, 0, width);
  coverHeight = std::clamp(coverHeight, 0, height);
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
  const std::size_t coverBytes = 4 * static_cast<std::size_t>(coverWidth);
  const int bandHeight = std::min(cell.Height(), coverHeight);
  for (int y = 0; y < bandHeight; ++y) {
    std::uint8_t* row = pattern.Row(y);
    for (std::size_t done = 0; done < coverBytes;) {
      const std::size_t bytes = std::min(coverBytes - done, 4 * static_cast<std::size_t>(cell.Width()));
      std::memcpy(row + done, cell.Row(y), bytes);
      done += bytes;
    }
    std::memset(row + coverBytes, 0xFF, rowBytes - coverBytes);
  }
  // Each block of up to one cell height of rows is a copy of the block above it.
  for (int y = bandHeight; y < coverHeight; y += bandHeight) {
    pattern.CopyRows(y, y - bandHeight, std::min(bandHeight, coverHeight - y));
  }
  pattern.FillRows(coverHeight, height - coverHeight, 0xFF);
  return pattern;
}

}  // namespace mosalith::detail
