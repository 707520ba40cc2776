// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An area of a picture resampled to a view size, larger or smaller than the
// picture, without making the rest of the view: a print-size tile from a
// camera photo reads only the photo's pixels under the tile.

#include "raster/drawing.h"
#include "raster/picture_region.h"
#include "raster/raster_image.h"

namespace mosalith {

enum class Resampling {
  // Each view pixel is the mean of the picture over the view pixel's area:
  // picture pixels weighted by their exact overlap, per channel, rounded
  // half up, in whole numbers. A picture of the view's size stays as it is;
  // a smaller one is enlarged by the same rule.
  Box,
  // Each view pixel takes the picture pixel under its centre, as StampScaled
  // stretches a picture to the window's view.
  Nearest,
};

// The area (in view coordinates, inside the view) of the picture resampled
// to viewWidth x viewHeight, as a new device image of the area's size. An
// empty picture gives a white area; Box reads every pixel as it is, whether
// the picture is Transparent or not.
RasterImage ResampleArea(const RasterImage& picture, int viewWidth, int viewHeight, Rect area, Resampling how);

// The same from a region of an opaque picture, with the same pixels as from
// the whole picture. Fails with std::invalid_argument unless the region holds
// every pixel the area reads (PictureAreaRead).
RasterImage ResampleArea(const PictureRegion& region, int viewWidth, int viewHeight, Rect area, Resampling how);

// The rectangle of a picture of pictureWidth x pictureHeight that
// ResampleArea reads for the area (inside the picture): for Box every
// picture pixel a view pixel of the area overlaps, for Nearest the one under
// each view pixel's centre.
Rect PictureAreaRead(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight, Rect area, Resampling how);

}  // namespace mosalith
