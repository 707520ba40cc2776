// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster_image.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <utility>

#include "pixel_formats.h"

namespace mosalith {
namespace {

// Larger than any picture a person loads (a 16384 x 16384 photograph at
// 32 bits); beyond it an image is refused before any pixel memory is taken.
constexpr std::int64_t kMaxImageBytes = std::int64_t{1} << 30;

bool IsBottomUp(PixelDepth depth) { return depth != PixelDepth::Device; }

// Shared by all images, so a stamp never names two pictures.
std::atomic<std::uint64_t> lastContentStamp{0};

}  // namespace

int BytesPerPixel(PixelDepth depth) {
  switch (depth) {
    case PixelDepth::Indexed8: return 1;
    case PixelDepth::Bits24: return 3;
    case PixelDepth::Bits32:
    case PixelDepth::Device: return 4;
  }
  return 4;
}

std::ptrdiff_t RowStride(PixelDepth depth, int width) {
  const std::ptrdiff_t bits = static_cast<std::ptrdiff_t>(width) * 8 * BytesPerPixel(depth);
  // Rounds up to the next multiple of four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) /
  // 32 = 4 words, so 16 bytes for 15 bytes of colour.
  return (bits + 31) / 32 * 4;  // DIB rows are padded to whole 32-bit words
}

RasterImage::RasterImage(RasterImage&& other) noexcept { *this = std::move(other); }

// Takes the canvas settings along with the picture and leaves the other image empty, opaque and at
// device depth. heldByHolder_ is deliberately not moved: a held target stays held, so the closing
// PictureChanged drops a Transparent flag that came in with the picture.
RasterImage& RasterImage::operator=(RasterImage&& other) noexcept {
  if (this == &other) return *this;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  depth_ = std::exchange(other.depth_, PixelDepth::Device);
  transparent_ = std::exchange(other.transparent_, false);
  canvas_ = std::exchange(other.canvas_, CanvasSettings{});
  palette_ = std::exchange(other.palette_, {});
  pixels_ = std::move(other.pixels_);
  firstRow_ = std::exchange(other.firstRow_, nullptr);
  rowStep_ = std::exchange(other.rowStep_, 0);
  other.contentStamp_ = 0;  // emptied
  PictureChanged();  // being held belongs to the slot, not to the picture
  return *this;
}

RasterImage::~RasterImage() = default;

RasterImage RasterImage::Sized(int width, int height, PixelDepth depth) {
  RasterImage image;
  // The depth goes in while there are no pixels to convert. SetWidth then still sees height 0 and
  // takes no memory, so the pixel area is allocated once, by SetHeight.
  image.depth_ = depth;
  image.SetWidth(width);
  image.SetHeight(height);
  return image;
}

void RasterImage::SetWidth(int width) {
  if (width == width_) return;
  Reallocate(width, height_, depth_);
  PictureChanged();
}

void RasterImage::SetHeight(int height) {
  if (height == height_) return;
  Reallocate(width_, height, depth_);
  PictureChanged();
}

void RasterImage::SetTransparent(bool transparent) {
  transparent_ = transparent;
  PictureChanged();
}

void RasterImage::SetPalette(std::vector<Rgb> palette) {
  if (palette.size() > 256) throw std::invalid_argument("a colour table holds at most 256 colours");
  palette_ = std::move(palette);
  contentStamp_ = 0;  // an Indexed8 picture's colours change with its table
}

void RasterImage::PictureChanged() {
  // Every path that may bring in a Transparent flag ends here, which is how a held image stays
  // opaque, even after SetTransparent(true).
  if (heldByHolder_) transparent_ = false;
  contentStamp_ = 0;
}

std::uint64_t RasterImage::ContentStamp() const {
  // A number is drawn only when asked for, so many writes between two calls use up one stamp.
  // fetch_add returns the old value; adding 1 starts the stamps at 1 and keeps 0 free to mean
  // changed.
  if (contentStamp_ == 0) contentStamp_ = lastContentStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  return contentStamp_;
}

// Builds the new area in locals and sets the members last: a refused size or failed allocation
// leaves the image as it was, and Row still reads the old pixels while they are copied. A zero
// side takes no memory but keeps the other side, as in 10 x 0. Stamping the change is left to the
// callers.
void RasterImage::Reallocate(int width, int height, PixelDepth depth, bool whiten) {
  if (width < 0 || height < 0) throw RasterError("Invalid image size");
  std::unique_ptr<std::uint8_t[]> pixels;
  std::uint8_t* firstRow = nullptr;
  std::ptrdiff_t rowStep = 0;
  if (width > 0 && height > 0) {
    const std::ptrdiff_t stride = RowStride(depth, width);
    const std::int64_t bytes = static_cast<std::int64_t>(stride) * height;
    if (bytes > kMaxImageBytes) {
      throw RasterError("Not enough memory for an image of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels");
    }
    pixels.reset(new std::uint8_t[static_cast<std::size_t>(bytes)]);
    if (whiten) std::memset(pixels.get(), 0xFF, static_cast<std::size_t>(bytes));  // new pixels are white
    // Bottom-up images keep row 0 at the end of the block: with 3 rows of 16 bytes it starts at
    // byte 32 and the step of -16 leads to 16 and 0.
    firstRow = IsBottomUp(depth) ? pixels.get() + (height - 1) * stride : pixels.get();
    rowStep = IsBottomUp(depth) ? -stride : stride;
    const int keepRows = std::min(height, height_);
    const std::size_t keepBytes = static_cast<std::size_t>(std::min(width, width_)) * BytesPerPixel(depth);
    // Old bytes are worth keeping only at the same depth, and not when the caller is about to
    // overwrite every pixel.
    for (int r = 0; r < keepRows && depth == depth_ && whiten; ++r) {
      std::memcpy(firstRow + r * rowStep, Row(r), keepBytes);
    }
  }
  width_ = width;
  height_ = height;
  depth_ = depth;
  pixels_ = std::move(pixels);
  firstRow_ = firstRow;
  rowStep_ = rowStep;
}

std::uint8_t* RasterImage::RowBlock(int first, int count) {
  // Comparing with height_ - count avoids the sum first + count, which could overflow. With 5 rows
  // and a count of 2, first may be at most 3.
  if (first < 0 || count < 0 || first > height_ - count) ThrowScanLineOutOfRange();
  if (count == 0) return nullptr;
  // In bottom-up order the last row of the range has the lowest address: rows 1..2 begin at
  // Row(2).
  return Row(rowStep_ > 0 ? first : first + count - 1);
}

void RasterImage::FillRows(int first, int count, std::uint8_t value) {
  std::uint8_t* block = RowBlock(first, count);
  if (count > 0) std::memset(block, value, static_cast<std::size_t>(count) * Stride());
}

void RasterImage::CopyRows(int to, int from, int count) {
  std::uint8_t* target = RowBlock(to, count);
  const std::uint8_t* source = RowBlock(from, count);
  // memmove, since the ranges may overlap. Both were checked above, so a bad range fails before
  // any pixel is moved.
  if (count > 0) std::memmove(target, source, static_cast<std::size_t>(count) * Stride());
}

Rgb RasterImage::PixelAt(int x, int y) const {
  return detail::GetPixel(Row(y), depth_, palette_.data(), static_cast<int>(palette_.size()), x);
}

void SetPixelDepth(RasterImage& image, PixelDepth depth) {
  if (image.depth_ == depth) return;
  if (image.Empty()) {
    // Only the depth changes here; a side already set and the colour table are kept.
    image.Reallocate(image.width_, image.height_, depth);
    image.PictureChanged();
    return;
  }
  if (depth == PixelDepth::Indexed8) throw std::logic_error("SetPixelDepth cannot build a colour table");
  RasterImage converted;
  // Left unwhitened because the loop below writes every pixel. The image keeps its old pixels
  // until all rows are converted, so a failure on the way does not damage them.
  converted.Reallocate(image.width_, image.height_, depth, false);
  for (int r = 0; r < image.height_; ++r) {
    detail::ConvertRow(image.Row(r), image.depth_, image.palette_.data(), static_cast<int>(image.palette_.size()),
                       0, image.width_, converted.Row(r), depth);
  }
  // Not earlier: the loop above needs the old depth and colour table to read the source rows.
  image.depth_ = depth;
  image.palette_.clear();
  image.pixels_ = std::move(converted.pixels_);
  image.firstRow_ = converted.firstRow_;
  image.rowStep_ = converted.rowStep_;
  image.PictureChanged();
}

void ThrowScanLineOutOfRange() { throw RasterError("Scan line index out of range"); }

void AssignImage(RasterImage& target, const RasterImage& source) {
  if (&target != &source) {
    // A target of the same size and depth keeps its pixel memory: fresh
    // memory costs a page fault per 4 KB on first write.
    if (target.width_ != source.width_ || target.height_ != source.height_ || target.depth_ != source.depth_) {
      // Whitening or keeping old pixels would be wasted, as every row is copied over below.
      target.Reallocate(source.width_, source.height_, source.depth_, false);
    }
    if (!source.Empty()) {
      // Size and depth now agree, so rows have the same stride on both sides and can be copied
      // whole, padding included.
      const std::size_t rowBytes = static_cast<std::size_t>(source.Stride());
      for (int r = 0; r < source.height_; ++r) std::memcpy(target.Row(r), source.Row(r), rowBytes);
    }
    target.palette_ = source.palette_;
    target.transparent_ = source.transparent_;
  }
  // Runs after the flag is copied, so a held target turns opaque again. Assigning an image to
  // itself also ends here and gets a new stamp.
  target.PictureChanged();
}

// Unlike move assignment, this leaves the canvas settings of both images alone, and the source
// keeps its depth. The pixel pointer, first row and row step must change hands together, since the
// latter two point into and walk that memory.
void AssignImage(RasterImage& target, RasterImage&& source) {
  if (&target != &source) {
    target.width_ = std::exchange(source.width_, 0);
    target.height_ = std::exchange(source.height_, 0);
    target.depth_ = source.depth_;
    target.palette_ = std::move(source.palette_);
    target.transparent_ = source.transparent_;
    target.pixels_ = std::move(source.pixels_);
    target.firstRow_ = std::exchange(source.firstRow_, nullptr);
    target.rowStep_ = std::exchange(source.rowStep_, 0);
    source.contentStamp_ = 0;  // emptied
  }
  target.PictureChanged();
}

}  // namespace mosalith
