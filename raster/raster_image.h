// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A raster image: width, height, pixel depth, pixels, a Transparent flag and a
// canvas (copy mode, pen, brush). Plain C++; the window converts to QImage at
// its own edge.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace mosalith {

// A failure of the raster layer; what() is the message shown to the user.
class RasterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb clBlack{0, 0, 0};
inline constexpr Rgb clWhite{255, 255, 255};
inline constexpr Rgb clRed{255, 0, 0};

// Device: the display's own format, four bytes blue, green, red, 0xFF per
// pixel, rows top-down (so the window can show it without a copy).
// Indexed8: one byte per pixel into a colour table, rows bottom-up.
// Bits24/Bits32: bottom-up Windows DIB rows, pixels blue, green, red (, 0).
enum class PixelDepth { Device, Indexed8, Bits24, Bits32 };

enum class CopyMode { SRCCOPY, SRCAND };
enum class BrushStyle { bsSolid, bsClear };
enum class PenStyle { psSolid, psClear };

struct CanvasSettings {
  CopyMode copyMode = CopyMode::SRCCOPY;
  Rgb brushColor = clWhite;
  BrushStyle brushStyle = BrushStyle::bsSolid;
  Rgb penColor = clBlack;
  PenStyle penStyle = PenStyle::psSolid;
};

// Bytes from one row to the next for a depth and width (always positive).
std::ptrdiff_t RowStride(PixelDepth depth, int width);
int BytesPerPixel(PixelDepth depth);

class RasterImage {
 public:
  RasterImage() = default;  // empty (0 x 0), device depth, not transparent
  RasterImage(const RasterImage&) = delete;  // copies go through AssignImage
  RasterImage& operator=(const RasterImage&) = delete;
  RasterImage(RasterImage&&) noexcept;
  RasterImage& operator=(RasterImage&&) noexcept;
  ~RasterImage();

  // A new white image of the given size: width set first, then height.
  static RasterImage Sized(int width, int height, PixelDepth depth = PixelDepth::Device);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  PixelDepth Depth() const { return depth_; }

  // Resize: a new all-white pixel area, the old picture kept in the top-left
  // corner. Setting the current value changes nothing.
  void SetWidth(int width);
  void SetHeight(int height);

  // A new pixel area of this size at the same depth whose pixels are left
  // as they come: only for a caller that writes every pixel next.
  void Recreate(int width, int height) {
    Reallocate(width, height, depth_, false);
    PictureChanged();
  }

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  CanvasSettings& Canvas() { return canvas_; }
  const CanvasSettings& Canvas() const { return canvas_; }

  // The colour table of an Indexed8 image (at most 256 entries).
  const std::vector<Rgb>& Palette() const { return palette_; }
  void SetPalette(std::vector<Rgb> palette);

  // Unchecked row access for the raster layer's own loops; r in 0..Height-1.
  // The writable row counts as a change of the picture (see ContentStamp).
  std::uint8_t* Row(int r) {
    contentStamp_ = 0;
    return firstRow_ + static_cast<std::ptrdiff_t>(r) * rowStep_;
  }
  const std::uint8_t* Row(int r) const { return firstRow_ + static_cast<std::ptrdiff_t>(r) * rowStep_; }
  std::ptrdiff_t Stride() const { return RowStride(depth_, width_); }

  // Whole rows, counted from the top whatever the depth's row order: every
  // byte of rows first..first+count-1 set to value, and rows from.. copied
  // onto rows to.. (the two ranges may overlap). Fail with "Scan line index
  // out of range" when a range leaves the image; a count of 0 does nothing.
  void FillRows(int first, int count, std::uint8_t value);
  void CopyRows(int to, int from, int count);

  // The colour of one pixel, whatever the depth. x, y must lie inside.
  Rgb PixelAt(int x, int y) const;

  // A number that stays the same only while the picture (size, depth,
  // palette, pixels, Transparent) may not have changed; no other image ever
  // has it. Any writable row access counts as a change, so a cache of
  // something drawn from the picture can key on it. Not for concurrent use.
  std::uint64_t ContentStamp() const;

 private:
  friend class PictureHolder;  // marks the images it holds
  friend void SetPixelDepth(RasterImage&, PixelDepth);
  friend void AssignImage(RasterImage&, const RasterImage&);
  friend void AssignImage(RasterImage&, RasterImage&&);

  // A new pixel area, white with the old picture top-left, or left as it
  // comes when the caller overwrites every pixel anyway.
  void Reallocate(int width, int height, PixelDepth depth, bool whiten = true);
  // The lowest address of rows first..first+count-1, which lie next to each
  // other in memory in either row order; null for no rows.
  std::uint8_t* RowBlock(int first, int count);
  void PictureChanged();

  int width_ = 0;
  int height_ = 0;
  PixelDepth depth_ = PixelDepth::Device;
  bool transparent_ = false;
  bool heldByHolder_ = false;  // a holder keeps its image opaque
  CanvasSettings canvas_;
  std::vector<Rgb> palette_;
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::uint8_t* firstRow_ = nullptr;
  std::ptrdiff_t rowStep_ = 0;  // negative for bottom-up rows
  mutable std::uint64_t contentStamp_ = 0;  // 0: changed since the last ContentStamp
};

// Converts the pixels to 24 or 32 bits (or the device depth); the picture
// stays exactly the same. An empty image just takes the depth, which is how
// a loader prepares an Indexed8 image before giving it a size.
void SetPixelDepth(RasterImage& image, PixelDepth depth);

[[noreturn]] void ThrowScanLineOutOfRange();

// The address of row r (counted from the top). Fails with
// "Scan line index out of range" outside 0..Height-1. Inline: the free
// rotation calls it once per pixel.
inline std::uint8_t* PixelRow(RasterImage& image, int r) {
  if (r < 0 || r >= image.Height() || image.Empty()) ThrowScanLineOutOfRange();
  return image.Row(r);
}
inline const std::uint8_t* PixelRow(const RasterImage& image, int r) {
  if (r < 0 || r >= image.Height() || image.Empty()) ThrowScanLineOutOfRange();
  return image.Row(r);
}

// The target becomes an independent copy of the source's picture (size,
// depth, palette, pixels, Transparent); its canvas settings stay.
void AssignImage(RasterImage& target, const RasterImage& source);
// The same, taking over the source's pixels instead of copying them.
void AssignImage(RasterImage& target, RasterImage&& source);

}  // namespace mosalith
