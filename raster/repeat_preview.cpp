#include "raster/repeat_preview.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mosalith {
namespace {

// Where preview pixel p starts along an axis of the picture: the picture
// pixels [Start(p), Start(p + 1)) are under it.
struct AxisSplit {
  std::int64_t length;
  std::int64_t previewLength;
  std::int64_t Start(std::int64_t p) const { return p * length / previewLength; }
};

// Sums over any span of a periodic sequence from the prefix sums of one
// period (prefix[0] = 0, prefix[period] = the period's total).
template <typename Sum>
std::uint64_t PeriodicPrefix(const Sum* prefix, std::int64_t period, std::int64_t end) {
  return static_cast<std::uint64_t>(end / period) * prefix[period] + prefix[end % period];
}

// The unit's row y as blue, green, red bytes.
void UnitRowBgr(const RasterImage& unit, int y, std::vector<std::uint8_t>& bgr) {
  const int bytes = unit.Depth() == PixelDepth::Bits24 ? 3 : 4;
  const std::uint8_t* row = unit.Row(y);
  for (int x = 0; x < unit.Width(); ++x) {
    if (unit.Depth() == PixelDepth::Indexed8) {
      const Rgb pixel = unit.PixelAt(x, y);
      bgr[3 * x] = pixel.b, bgr[3 * x + 1] = pixel.g, bgr[3 * x + 2] = pixel.r;
    } else {
      for (int c = 0; c < 3; ++c) bgr[3 * x + c] = row[bytes * x + c];
    }
  }
}

}  // namespace

PreviewSize FitInside(int width, int height, int boxWidth, int boxHeight) {
  if (width <= boxWidth && height <= boxHeight) return {width, height};
  // The smaller of the two shrink factors, compared without rounding.
  if (std::int64_t{boxWidth} * height <= std::int64_t{boxHeight} * width) {
    return {boxWidth, static_cast<int>(std::max<std::int64_t>(1, std::int64_t{height} * boxWidth / width))};
  }
  return {static_cast<int>(std::max<std::int64_t>(1, std::int64_t{width} * boxHeight / height)), boxHeight};
}

// A box filter is separable: first each unit row is summed over every
// preview column's span (periodically, from the row's prefix sums), then
// those sums over every preview row's span, the same way down the unit.
RasterImage ShrunkRepeat(const RasterImage& unit, int width, int height, PreviewSize preview) {
  const int unitWidth = unit.Width(), unitHeight = unit.Height();
  const AxisSplit columns{width, preview.width}, rows{height, preview.height};
  const auto channels = static_cast<std::size_t>(3 * preview.width);

  // rowSums[y][3 px + c]: channel c of unit row y summed over column px's span.
  std::vector<std::uint32_t> rowSums(static_cast<std::size_t>(unitHeight) * channels);
  std::vector<std::uint8_t> bgr(3 * static_cast<std::size_t>(unitWidth));
  std::vector<std::uint32_t> prefix(static_cast<std::size_t>(unitWidth) + 1);
  for (int y = 0; y < unitHeight; ++y) {
    UnitRowBgr(unit, y, bgr);
    for (int c = 0; c < 3; ++c) {
      for (int x = 0; x < unitWidth; ++x) prefix[x + 1] = prefix[x] + bgr[3 * x + c];
      for (int px = 0; px < preview.width; ++px) {
        const std::uint64_t sum = PeriodicPrefix(prefix.data(), unitWidth, columns.Start(px + 1)) -
                                  PeriodicPrefix(prefix.data(), unitWidth, columns.Start(px));
        rowSums[static_cast<std::size_t>(y) * channels + 3 * px + c] = static_cast<std::uint32_t>(sum);
      }
    }
  }

  RasterImage shrunk = RasterImage::Sized(preview.width, preview.height, PixelDepth::Device);
  std::vector<std::uint64_t> down(static_cast<std::size_t>(unitHeight) + 1);
  for (std::size_t k = 0; k < channels; ++k) {
    const auto px = static_cast<int>(k / 3);
    for (int y = 0; y < unitHeight; ++y) down[y + 1] = down[y] + rowSums[static_cast<std::size_t>(y) * channels + k];
    const std::uint64_t spanWidth = static_cast<std::uint64_t>(columns.Start(px + 1) - columns.Start(px));
    for (int py = 0; py < preview.height; ++py) {
      const std::uint64_t sum = PeriodicPrefix(down.data(), unitHeight, rows.Start(py + 1)) -
                                PeriodicPrefix(down.data(), unitHeight, rows.Start(py));
      const std::uint64_t count = spanWidth * static_cast<std::uint64_t>(rows.Start(py + 1) - rows.Start(py));
      PixelRow(shrunk, py)[4 * px + k % 3] = static_cast<std::uint8_t>((sum + count / 2) / count);
    }
  }
  for (int py = 0; py < preview.height; ++py) {
    for (int px = 0; px < preview.width; ++px) PixelRow(shrunk, py)[4 * px + 3] = 0xFF;
  }
  return shrunk;
}

}  // namespace mosalith
