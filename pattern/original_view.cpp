#include "pattern/original_view.h"

#include "pattern/compose.h"
#include "raster/drawing.h"

namespace mosalith {

RasterImage DrawOriginalView(const RasterImage& source, int cutX, int cutY) {
  RasterImage view = RasterImage::Sized(kViewWidth, kViewHeight);
  // The rectangle is fixed: a picture of another shape is stretched, so the
  // cut-out position always counts in the same 480 x 360 geometry.
  StampScaled(view, Rect{0, 0, kViewWidth, kViewHeight}, source);
  view.Canvas().brushStyle = BrushStyle::bsClear;  // the picture inside the frame stays
  view.Canvas().penColor = clRed;
  DrawRectangle(view, cutX, cutY, cutX + kTileSize + 1, cutY + kTileSize + 1);
  return view;
}

}  // namespace mosalith
