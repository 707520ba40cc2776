// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rectangle of a picture, held without the rest of it: what a reader that
// looks at one part of a camera photo keeps of it. A picture held whole is
// the region of all of it.

#include <utility>

#include "raster/drawing.h"
#include "raster/raster_image.h"

namespace mosalith {

struct PictureRegion {
  // The area's pixels: pixel (x, y) is the picture's (area.left + x, area.top + y).
  RasterImage pixels;
  Rect area;  // inside the picture
  int pictureWidth = 0;
  int pictureHeight = 0;

  bool Whole() const {
    return area.left == 0 && area.top == 0 && area.right == pictureWidth && area.bottom == pictureHeight;
  }
  bool Holds(Rect rect) const {
    return rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom;
  }
  // The whole picture's rectangle in the coordinates of pixels, for
  // sampling the region as the whole picture is sampled.
  Rect PictureInPixels() const {
    return Rect{-area.left, -area.top, pictureWidth - area.left, pictureHeight - area.top};
  }
};

// All of a picture, its pixels taken over.
inline PictureRegion WholePicture(RasterImage&& picture) {
  const int width = picture.Width(), height = picture.Height();
  return PictureRegion{.pixels = std::move(picture), .area = Rect{0, 0, width, height}, .pictureWidth = width,
                       .pictureHeight = height};
}

}  // namespace mosalith
