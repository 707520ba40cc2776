#include "raster/view_resampling.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/pixel_formats.h"

namespace mosalith {
namespace {

// Along one axis a picture pixel i covers [i * viewLength, (i + 1) * viewLength)
// and a view pixel t covers [t * pictureLength, (t + 1) * pictureLength): in
// these units every overlap is a whole number, and each view pixel's
// overlaps add up to pictureLength.
class BoxAxis {
 public:
  BoxAxis(std::int64_t pictureLength, std::int64_t viewLength, int begin, int end) {
    offsets_.push_back(0);
    for (std::int64_t t = begin; t < end; ++t) {
      const std::int64_t low = t * pictureLength, high = low + pictureLength;
      const std::int64_t first = low / viewLength;
      firsts_.push_back(static_cast<int>(first));
      for (std::int64_t i = first; i * viewLength < high; ++i) {
        weights_.push_back(std::min((i + 1) * viewLength, high) - std::max(i * viewLength, low));
      }
      offsets_.push_back(weights_.size());
    }
  }
  // The first picture pixel under view pixel begin + t, and the overlaps of
  // it and the following ones.
  int First(int t) const { return firsts_[t]; }
  const std::int64_t* Weights(int t) const { return weights_.data() + offsets_[t]; }
  int Count(int t) const { return static_cast<int>(offsets_[t + 1] - offsets_[t]); }
  int Last() const { return firsts_.back() + Count(static_cast<int>(firsts_.size()) - 1) - 1; }

 private:
  std::vector<int> firsts_;
  std::vector<std::size_t> offsets_;
  std::vector<std::int64_t> weights_;
};

// One picture row's sums across each view column: blue, green, red.
class RowSums {
 public:
  RowSums(const RasterImage& picture, const BoxAxis& columns, int viewColumns)
      : picture_(picture), columns_(columns), viewColumns_(viewColumns),
        pixels_(4 * static_cast<std::size_t>(columns.Last() - columns.First(0) + 1)),
        sums_(3 * static_cast<std::size_t>(viewColumns)) {}

  const std::int64_t* Of(int pictureRow) {
    if (pictureRow == row_) return sums_.data();
    row_ = pictureRow;
    const int firstColumn = columns_.First(0);
    detail::ConvertRow(picture_.Row(pictureRow), picture_.Depth(), picture_.Palette().data(),
                       static_cast<int>(picture_.Palette().size()), firstColumn,
                       static_cast<int>(pixels_.size() / 4), pixels_.data(), PixelDepth::Device);
    for (int t = 0; t < viewColumns_; ++t) {
      const std::uint8_t* pixel = pixels_.data() + 4 * static_cast<std::size_t>(columns_.First(t) - firstColumn);
      const std::int64_t* weight = columns_.Weights(t);
      std::int64_t b = 0, g = 0, r = 0;
      for (int k = 0; k < columns_.Count(t); ++k, pixel += 4) {
        b += weight[k] * pixel[0];
        g += weight[k] * pixel[1];
        r += weight[k] * pixel[2];
      }
      sums_[3 * t] = b, sums_[3 * t + 1] = g, sums_[3 * t + 2] = r;
    }
    return sums_.data();
  }

 private:
  const RasterImage& picture_;
  const BoxAxis& columns_;
  int viewColumns_;
  int row_ = -1;
  std::vector<std::uint8_t> pixels_;
  std::vector<std::int64_t> sums_;
};

RasterImage BoxArea(const RasterImage& picture, int viewWidth, int viewHeight, Rect area) {
  const BoxAxis columns(picture.Width(), viewWidth, area.left, area.right);
  const BoxAxis rows(picture.Height(), viewHeight, area.top, area.bottom);
  RowSums rowSums(picture, columns, area.Width());
  // Every view pixel's weights add up to the picture's width x height.
  const std::int64_t total = std::int64_t{picture.Width()} * picture.Height();
  std::vector<std::int64_t> sums(3 * static_cast<std::size_t>(area.Width()));
  RasterImage result;
  result.Recreate(area.Width(), area.Height());
  for (int y = 0; y < area.Height(); ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int k = 0; k < rows.Count(y); ++k) {
      const std::int64_t weight = rows.Weights(y)[k];
      const std::int64_t* rowSum = rowSums.Of(rows.First(y) + k);
      for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += weight * rowSum[i];
    }
    std::uint8_t* out = result.Row(y);
    for (std::size_t i = 0; i < sums.size(); i += 3, out += 4) {
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((2 * sums[i + c] + total) / (2 * total));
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

}  // namespace

RasterImage ResampleArea(const RasterImage& picture, int viewWidth, int viewHeight, Rect area, Resampling how) {
  if (how == Resampling::Nearest) return NearestArea(picture, viewWidth, viewHeight, area);
  if (picture.Empty() || area.Width() <= 0 || area.Height() <= 0) return RasterImage::Sized(area.Width(), area.Height());
  return BoxArea(picture, viewWidth, viewHeight, area);
}

int TopPictureRowsOfArea(int pictureHeight, int viewHeight, int areaBottom, Resampling how) {
  if (areaBottom <= 0) return 0;
  if (how == Resampling::Nearest) return static_cast<int>(ScaledSourceIndex(areaBottom - 1, pictureHeight, viewHeight)) + 1;
  // The last view row ends at areaBottom * pictureHeight in the units of BoxAxis.
  const std::int64_t end = std::int64_t{areaBottom} * pictureHeight;
  return static_cast<int>((end + viewHeight - 1) / viewHeight);
}

}  // namespace mosalith
