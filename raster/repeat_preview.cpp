// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/repeat_preview.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mosalith {
namespace {

// Where each preview pixel starts along an axis of the picture, as whole
// unit periods and the rest: pixel p covers the picture's
// [Start(p), Start(p + 1)), and Start(p) = periods[p] * unit + rests[p].
struct AxisSplit {
  std::vector<std::int64_t> periods;
  std::vector<int> rests;
  std::vector<std::int64_t> spans;  // the picture pixels under each preview pixel

  AxisSplit(std::int64_t length, int previewLength, int unitLength) {
    std::int64_t previous = 0;
    for (int p = 0; p <= previewLength; ++p) {
      const std::int64_t start = p * length / previewLength;
      periods.push_back(start / unitLength);
      rests.push_back(static_cast<int>(start % unitLength));
      if (p > 0) spans.push_back(start - previous);
      previous = start;
    }
  }
};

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

// Pixels of one row as blue, green, red bytes: in place where the depth
// holds them so, else converted once for the row.
class PixelReader {
 public:
  PixelReader(const RasterImage& image, int y) : row_(image.Row(y)) {
    if (image.Depth() == PixelDepth::Indexed8) {
      converted_.resize(3 * static_cast<std::size_t>(image.Width()));
      UnitRowBgr(image, y, converted_);
      row_ = converted_.data();
      step_ = 3;
    } else {
      step_ = image.Depth() == PixelDepth::Bits24 ? 3 : 4;
    }
  }
  const std::uint8_t* At(int x) const { return row_ + static_cast<std::ptrdiff_t>(step_) * x; }

 private:
  const std::uint8_t* row_;
  int step_;
  std::vector<std::uint8_t> converted_;
};

}  // namespace

PreviewSize FitInside(int width, int height, int boxWidth, int boxHeight) {
  if (width <= boxWidth && height <= boxHeight) return {width, height};
  // The smaller of the two shrink factors, compared without rounding.
  if (std::int64_t{boxWidth} * height <= std::int64_t{boxHeight} * width) {
    return {boxWidth, static_cast<int>(std::max<std::int64_t>(1, std::int64_t{height} * boxWidth / width))};
  }
  return {static_cast<int>(std::max<std::int64_t>(1, std::int64_t{width} * boxHeight / height)), boxHeight};
}

// A box filter is separable. Each unit row is summed over every preview
// column's span, periodically, from the row's prefix sums; those sums are
// added up down the unit, and kept at the unit rows where preview rows
// start. A preview pixel's sum is then a difference of two periodic sums
// down the unit. The unit is read once, row by row.
RasterImage ShrunkRepeat(const RasterImage& unit, int width, int height, PreviewSize preview) {
  const int unitWidth = unit.Width(), unitHeight = unit.Height();
  const AxisSplit columns(width, preview.width, unitWidth), rows(height, preview.height, unitHeight);
  const auto sums = static_cast<std::size_t>(3 * preview.width);  // blue, green, red per preview column

  // The unit rows down to which the column sums are kept: where each
  // preview row starts within the unit, and the whole unit.
  std::vector<int> keptAt(static_cast<std::size_t>(unitHeight) + 1, -1);
  int kept = 0;
  for (const int rest : rows.rests) {
    if (keptAt[rest] < 0) keptAt[rest] = kept++;
  }
  if (keptAt[unitHeight] < 0) keptAt[unitHeight] = kept++;
  std::vector<std::uint64_t> keptSums(static_cast<std::size_t>(kept) * sums);  // the sums over rows 0 .. r - 1
  std::vector<std::uint64_t> down(sums, 0);

  std::vector<std::uint8_t> bgr(3 * static_cast<std::size_t>(unitWidth));
  std::vector<std::uint32_t> prefix(3 * (static_cast<std::size_t>(unitWidth) + 1), 0);  // per channel, interleaved
  for (int y = 0; y <= unitHeight; ++y) {
    if (keptAt[y] >= 0) {
      std::copy(down.begin(), down.end(), keptSums.begin() + static_cast<std::ptrdiff_t>(keptAt[y] * sums));
    }
    if (y == unitHeight) break;
    UnitRowBgr(unit, y, bgr);
    for (std::size_t i = 0; i < bgr.size(); ++i) prefix[i + 3] = prefix[i] + bgr[i];
    const std::uint32_t* total = &prefix[3 * static_cast<std::size_t>(unitWidth)];
    for (int px = 0; px < preview.width; ++px) {
      const std::uint32_t* from = &prefix[3 * static_cast<std::size_t>(columns.rests[px])];
      const std::uint32_t* to = &prefix[3 * static_cast<std::size_t>(columns.rests[px + 1])];
      const auto periods = static_cast<std::uint64_t>(columns.periods[px + 1] - columns.periods[px]);
      for (int c = 0; c < 3; ++c) down[3 * px + c] += periods * total[c] + to[c] - from[c];
    }
  }

  // Rows 0 .. Y - 1 of the picture, summed per preview column: whole periods
  // and a rest of the unit.
  const std::uint64_t* whole = &keptSums[static_cast<std::size_t>(keptAt[unitHeight]) * sums];
  const auto sumDownTo = [&](int py, std::size_t k) {
    const std::uint64_t* rest = &keptSums[static_cast<std::size_t>(keptAt[rows.rests[py]]) * sums];
    return static_cast<std::uint64_t>(rows.periods[py]) * whole[k] + rest[k];
  };
  RasterImage shrunk = RasterImage::Sized(preview.width, preview.height, PixelDepth::Device);
  for (int py = 0; py < preview.height; ++py) {
    std::uint8_t* out = PixelRow(shrunk, py);
    for (int px = 0; px < preview.width; ++px, out += 4) {
      const auto count = static_cast<std::uint64_t>(columns.spans[px] * rows.spans[py]);
      for (int c = 0; c < 3; ++c) {
        const std::size_t k = 3 * static_cast<std::size_t>(px) + c;
        out[c] = static_cast<std::uint8_t>((sumDownTo(py + 1, k) - sumDownTo(py, k) + count / 2) / count);
      }
      out[3] = 0xFF;
    }
  }
  return shrunk;
}

RasterImage ShrunkRepeat(const RasterImage& unit, const RasterImage& corner, int width, int height,
                         PreviewSize preview) {
  RasterImage shrunk = ShrunkRepeat(unit, width, height, preview);
  if (corner.Empty()) return shrunk;
  const auto start = [](int p, std::int64_t length, int previewLength) {
    return static_cast<int>(p * length / previewLength);
  };
  const int cornerWidth = std::min(width, corner.Width()), cornerHeight = std::min(height, corner.Height());
  // As the whole is summed: each preview pixel the exact mean of the picture under it, rounded half up.
  for (int py = 0; py < preview.height && start(py, height, preview.height) < cornerHeight; ++py) {
    const int y0 = start(py, height, preview.height), y1 = start(py + 1, height, preview.height);
    std::uint8_t* out = PixelRow(shrunk, py);
    for (int px = 0; px < preview.width && start(px, width, preview.width) < cornerWidth; ++px) {
      const int x0 = start(px, width, preview.width), x1 = start(px + 1, width, preview.width);
      std::uint64_t sum[3] = {0, 0, 0};
      for (int y = y0; y < y1; ++y) {
        const PixelReader cornerRow(corner, std::min(y, corner.Height() - 1)), unitRow(unit, y % unit.Height());
        for (int x = x0; x < x1; ++x) {
          const std::uint8_t* bgr = x < cornerWidth && y < cornerHeight ? cornerRow.At(x) : unitRow.At(x % unit.Width());
          for (int c = 0; c < 3; ++c) sum[c] += bgr[c];
        }
      }
      const auto count = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
      for (int c = 0; c < 3; ++c) out[4 * px + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return shrunk;
}

}  // namespace mosalith
