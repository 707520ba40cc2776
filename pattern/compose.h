// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The composer: from a source picture, a cut-out position and a design, a
// window method with its field count, to the pattern image, without
// touching any window.

#include "pattern/pattern_design.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"
#include "raster/raster_image.h"

namespace mosalith {

struct PatternRequest {
  const RasterImage& source;   // any size; scaled to 480 x 360 first
  int cutX = 0;                // top-left corner of the cut-out in the scaled copy
  int cutY = 0;
  PatternDesign design = {};   // a window method; any other design gives white, as an unknown method does
  int viewWidth = 320;         // the pattern view's size
  int viewHeight = 320;
  PictureHolder& tileHolder;     // 80 x 80, keeps the last state of the tile
  PictureHolder& rosetteHolder;  // 160 x 160, rebuilt by method 5
};

// Builds the pattern image (view width x view height). Cut-out positions
// outside 0..400 x 0..280 are clamped into it.
RasterImage ComposePattern(const PatternRequest& request);

// The cut-out's 80 x 80 square in the 480 x 360 view, its position clamped
// as above.
Rect CutOutInView(int cutX, int cutY);

// The rectangle of a source of this size that the pattern reads with the
// cut-out at (cutX, cutY), clamped as above: the composer samples only the
// source pixels under the cut-out of the scaled copy. A Transparent source
// is read at its bottom-left pixel as well, where its key colour lies.
Rect SourceAreaOfCutOut(int sourceWidth, int sourceHeight, int cutX, int cutY);

}  // namespace mosalith
