// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/view_resampling.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "raster/pixel_formats.h"

namespace mosalith {
namespace {

// Along one axis a picture pixel i covers [i * viewLength, (i + 1) * viewLength)
// and a view pixel t covers [t * pictureLength, (t + 1) * pictureLength): in
// these units every overlap is a whole number, and each view pixel's
// overlaps add up to pictureLength. Only a view pixel's first and last
// picture pixels can overlap it in part; those between overlap it whole, so
// only the two partial overlaps are kept, however many pixels lie between.
class BoxAxis {
 public:
  BoxAxis(std::int64_t pictureLength, std::int64_t viewLength, int begin, int end) : viewLength_(viewLength) {
    for (std::int64_t t = begin; t < end; ++t) {
      const std::int64_t low = t * pictureLength, high = low + pictureLength;
      const std::int64_t first = low / viewLength, last = (high - 1) / viewLength;
      spans_.push_back({static_cast<int>(first), static_cast<int>(last - first + 1),
                        std::min((first + 1) * viewLength, high) - low, high - last * viewLength});
    }
  }
  // The first picture pixel under view pixel begin + t, how many there are,
  // and the overlap of the k-th of them.
  int First(int t) const { return spans_[t].first; }
  int Count(int t) const { return spans_[t].count; }
  std::int64_t Weight(int t, int k) const {
    const Span& span = spans_[t];
    return k == 0 ? span.firstWeight : k == span.count - 1 ? span.lastWeight : viewLength_;
  }
  int Last() const { return spans_.back().first + spans_.back().count - 1; }

 private:
  struct Span {
    int first, count;
    std::int64_t firstWeight, lastWeight;
  };
  std::int64_t viewLength_;
  std::vector<Span> spans_;
};

// The picture's columns under the area, summed down the picture rows under
// one view row at a time, each row weighted by its overlap: blue, green,
// red. The view row's pixels are then summed across these column sums, so
// the cost is the area read plus the view's pixels, whatever the picture's
// shape.
class ColumnSums {
 public:
  ColumnSums(const RasterImage& picture, int firstColumn, int columns)
      : picture_(picture), firstColumn_(firstColumn), columns_(columns), sums_(3 * static_cast<std::size_t>(columns)) {
    if (picture.Depth() == PixelDepth::Indexed8) converted_.resize(4 * static_cast<std::size_t>(columns));
  }

  void Clear() { std::fill(sums_.begin(), sums_.end(), 0); }

  void Add(int pictureRow, std::int64_t weight) {
    const std::uint8_t* row = picture_.Row(pictureRow);
    switch (picture_.Depth()) {
      case PixelDepth::Bits24: return AddPixels(row + 3 * static_cast<std::size_t>(firstColumn_), 3, weight);
      case PixelDepth::Bits32:
      case PixelDepth::Device: return AddPixels(row + 4 * static_cast<std::size_t>(firstColumn_), 4, weight);
      case PixelDepth::Indexed8:
        detail::ConvertRow(row, picture_.Depth(), picture_.Palette().data(),
                           static_cast<int>(picture_.Palette().size()), firstColumn_, columns_, converted_.data(),
                           PixelDepth::Device);
        return AddPixels(converted_.data(), 4, weight);
    }
  }

  // Blue, green, red of the area's column i (0 is its first).
  const std::int64_t* Of(int i) const { return sums_.data() + 3 * static_cast<std::size_t>(i); }

 private:
  // Pixels of the given size whose first three bytes are blue, green, red.
  void AddPixels(const std::uint8_t* pixel, int pixelBytes, std::int64_t weight) {
    std::int64_t* sum = sums_.data();
    for (int i = 0; i < columns_; ++i, pixel += pixelBytes, sum += 3) {
      sum[0] += weight * pixel[0];
      sum[1] += weight * pixel[1];
      sum[2] += weight * pixel[2];
    }
  }

  const RasterImage& picture_;
  int firstColumn_;
  int columns_;
  std::vector<std::int64_t> sums_;
  std::vector<std::uint8_t> converted_;  // an indexed row as blue, green, red and a fourth byte
};

// Pixels of a picture of width x height, the first of them at origin: the
// whole picture, or a region of it that holds every pixel an area reads.
struct PlacedPixels {
  const RasterImage& pixels;
  Point origin;
  int width, height;
};

RasterImage BoxArea(const PlacedPixels& picture, int viewWidth, int viewHeight, Rect area) {
  const BoxAxis columns(picture.width, viewWidth, area.left, area.right);
  const BoxAxis rows(picture.height, viewHeight, area.top, area.bottom);
  const int firstColumn = columns.First(0);
  ColumnSums columnSums(picture.pixels, firstColumn - picture.origin.x, columns.Last() - firstColumn + 1);
  // Every view pixel's weights add up to the picture's width x height.
  const std::int64_t total = std::int64_t{picture.width} * picture.height;
  RasterImage result;
  result.Recreate(area.Width(), area.Height());
  for (int y = 0; y < area.Height(); ++y) {
    columnSums.Clear();
    for (int k = 0; k < rows.Count(y); ++k) columnSums.Add(rows.First(y) + k - picture.origin.y, rows.Weight(y, k));
    std::uint8_t* out = result.Row(y);
    for (int t = 0; t < area.Width(); ++t, out += 4) {
      std::int64_t sum[3] = {0, 0, 0};
      for (int k = 0; k < columns.Count(t); ++k) {
        const std::int64_t weight = columns.Weight(t, k);
        const std::int64_t* column = columnSums.Of(columns.First(t) - firstColumn + k);
        for (int c = 0; c < 3; ++c) sum[c] += weight * column[c];
      }
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((2 * sum[c] + total) / (2 * total));
      out[3] = 0xFF;
    }
  }
  return result;
}

// The window's stretch, shifted so that only the area is sampled.
RasterImage NearestArea(const RasterImage& picture, int viewWidth, int viewHeight, Rect area) {
  RasterImage result;
  if (picture.Empty() || picture.Transparent()) {
    result = RasterImage::Sized(area.Width(), area.Height());
  } else {
    result.Recreate(area.Width(), area.Height());
  }
  StampScaled(result, Rect{-area.left, -area.top, viewWidth - area.left, viewHeight - area.top}, picture);
  return result;
}

// The picture pixels first..last-1 that view pixels begin..end-1 read
// along one axis, inside the picture.
std::pair<int, int> SpanRead(int pictureLength, int viewLength, int begin, int end, Resampling how) {
  if (end <= begin || pictureLength <= 0) return {0, 0};
  std::int64_t first = 0, last = 0;
  if (how == Resampling::Nearest) {
    first = ScaledSourceIndex(begin, pictureLength, viewLength);
    last = ScaledSourceIndex(end - 1, pictureLength, viewLength) + 1;
  } else {
    // View pixel t covers [t * pictureLength, (t + 1) * pictureLength) in the units of BoxAxis.
    first = std::int64_t{begin} * pictureLength / viewLength;
    last = (std::int64_t{end} * pictureLength + viewLength - 1) / viewLength;
  }
  const auto inside = [pictureLength](std::int64_t i) { return static_cast<int>(std::clamp<std::int64_t>(i, 0, pictureLength)); };
  return {inside(first), inside(last)};
}

}  // namespace

RasterImage ResampleArea(const RasterImage& picture, int viewWidth, int viewHeight, Rect area, Resampling how) {
  if (how == Resampling::Nearest) return NearestArea(picture, viewWidth, viewHeight, area);
  if (picture.Empty() || area.Width() <= 0 || area.Height() <= 0) return RasterImage::Sized(area.Width(), area.Height());
  return BoxArea({picture, {0, 0}, picture.Width(), picture.Height()}, viewWidth, viewHeight, area);
}

RasterImage ResampleArea(const PictureRegion& region, int viewWidth, int viewHeight, Rect area, Resampling how) {
  if (region.Whole()) return ResampleArea(region.pixels, viewWidth, viewHeight, area, how);
  if (area.Width() <= 0 || area.Height() <= 0) return RasterImage::Sized(area.Width(), area.Height());
  const Rect read = PictureAreaRead(region.pictureWidth, region.pictureHeight, viewWidth, viewHeight, area, how);
  if (!region.Holds(read)) throw std::invalid_argument("The picture region does not hold the area read");
  if (how == Resampling::Box) {
    const PlacedPixels placed{region.pixels, {region.area.left, region.area.top}, region.pictureWidth,
                              region.pictureHeight};
    return BoxArea(placed, viewWidth, viewHeight, area);
  }
  // The window's stretch of the whole picture, its pixels found in the region.
  RasterImage result;
  result.Recreate(area.Width(), area.Height());
  CopyArea(result, Rect{-area.left, -area.top, viewWidth - area.left, viewHeight - area.top}, region.pixels,
           region.PictureInPixels());
  return result;
}

Rect PictureAreaRead(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight, Rect area, Resampling how) {
  const auto [left, right] = SpanRead(pictureWidth, viewWidth, area.left, area.right, how);
  const auto [top, bottom] = SpanRead(pictureHeight, viewHeight, area.top, area.bottom, how);
  return Rect{left, top, right, bottom};
}

}  // namespace mosalith
