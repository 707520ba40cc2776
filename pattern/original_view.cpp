// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/original_view.h"

#include "pattern/compose.h"
#include "raster/drawing.h"

namespace mosalith {

namespace {

// A picture that is neither empty nor transparent covers every pixel of the
// view, so only the other kinds need the white start of a new image.
RasterImage BlankView(const RasterImage& source) {
  if (source.Empty() || source.Transparent()) return RasterImage::Sized(kViewWidth, kViewHeight);
  RasterImage view;
  view.Recreate(kViewWidth, kViewHeight);
  return view;
}

void DrawFrame(RasterImage& view, int cutX, int cutY) {
  view.Canvas().brushStyle = BrushStyle::bsClear;  // the picture inside the frame stays
  view.Canvas().penColor = clRed;
  DrawRectangle(view, cutX, cutY, cutX + kTileSize + 1, cutY + kTileSize + 1);
}

}  // namespace

RasterImage StretchToView(const RasterImage& source) {
  RasterImage view = BlankView(source);
  // The rectangle is fixed: a picture of another shape is stretched, so the
  // cut-out position always counts in the same 480 x 360 geometry.
  StampScaled(view, Rect{0, 0, kViewWidth, kViewHeight}, source);
  return view;
}

RasterImage DrawOriginalView(const RasterImage& source, int cutX, int cutY) {
  RasterImage view = StretchToView(source);
  DrawFrame(view, cutX, cutY);
  return view;
}

const RasterImage& OriginalView::Stretched(const RasterImage& source) {
  if (stretchedFrom_ != source.ContentStamp()) {
    stretched_ = StretchToView(source);
    stretchedFrom_ = source.ContentStamp();
  }
  return stretched_;
}

void OriginalView::Draw(RasterImage& view, const RasterImage& source, int cutX, int cutY) {
  const RasterImage& stretched = Stretched(source);  // the one step that may fail
  AssignImage(view, stretched);
  const CanvasSettings settings = view.Canvas();
  DrawFrame(view, cutX, cutY);
  view.Canvas() = settings;  // the view's own pen and brush stay as they were
}

}  // namespace mosalith
