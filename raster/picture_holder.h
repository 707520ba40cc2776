// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A hidden picture holder of the window: it holds nothing, a raster image,
// or a graphic of another kind (an icon, a metafile).

#include <memory>
#include <string>
#include <variant>

#include "raster_image.h"

namespace mosalith {

// A picture that is not a raster image. The holder only keeps it; the next
// request for the holder's raster image replaces it by an empty one.
class ForeignGraphic {
 public:
  virtual ~ForeignGraphic() = default;
  virtual std::string KindName() const = 0;  // "icon", "metafile"
};

class PictureHolder {
 public:
  // The holder's own size: the size of the white image it makes for drawing.
  PictureHolder(int width, int height) : width_(width), height_(height) {}

  // The image to draw on. An empty holder first receives a white image of its
  // own size. Fails with "Can only modify an image if it contains a bitmap"
  // while the holder holds a graphic of another kind.
  RasterImage& Canvas();

  // The held raster image. An empty holder, or one holding another kind of
  // graphic, receives a new empty (0 x 0) raster image and returns it.
  RasterImage& Bitmap();

  // Replace the held graphic as a whole (a successful load).
  void SetBitmap(RasterImage image);
  void SetGraphic(std::unique_ptr<ForeignGraphic> graphic);

  bool HoldsNothing() const { return std::holds_alternative<std::monostate>(graphic_); }
  bool HoldsBitmap() const { return std::holds_alternative<RasterImage>(graphic_); }
  const ForeignGraphic* Foreign() const;

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  RasterImage& Hold(RasterImage image);

  int width_;
  int height_;
  std::variant<std::monostate, RasterImage, std::unique_ptr<ForeignGraphic>> graphic_;
};

}  // namespace mosalith
