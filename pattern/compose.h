#pragma once
// The composer: from a source picture, a cut-out position, a method and a
// field count to the pattern image, without touching any window.

#include "pattern/pattern_design.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"
#include "raster/raster_image.h"

namespace mosalith {

// The pattern view's width and height for a field count index: exactly 1
// means 36 fields (480 x 480), anything else 16 fields (320 x 320).
constexpr int PatternViewSize(int fieldCount) { return fieldCount == 1 ? 480 : 320; }

struct PatternRequest {
  const RasterImage& source;   // any size; scaled to 480 x 360 first
  int cutX = 0;                // top-left corner of the cut-out in the scaled copy
  int cutY = 0;
  int method = kSquareMirrorII;
  int fieldCount = 0;          // exactly 1 means 36 fields, anything else 16
  int viewWidth = 320;         // the pattern view's size
  int viewHeight = 320;
  PictureHolder& tileHolder;     // 80 x 80, keeps the last state of the tile
  PictureHolder& rosetteHolder;  // 160 x 160, rebuilt by method 5
};

// Builds the pattern image (view width x view height). Cut-out positions
// outside 0..400 x 0..280 are clamped into it.
RasterImage ComposePattern(const PatternRequest& request);

// The rectangle of a source of this size that the pattern reads with the
// cut-out at (cutX, cutY), clamped as above: the composer samples only the
// source pixels under the cut-out of the scaled copy. A Transparent source
// is read at its bottom-left pixel as well, where its key colour lies.
Rect SourceAreaOfCutOut(int sourceWidth, int sourceHeight, int cutX, int cutY);

}  // namespace mosalith
