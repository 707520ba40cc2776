// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose.h"

#include <algorithm>

#include "composer_context.h"
#include "raster/drawing.h"
#include "raster/view_resampling.h"

namespace mosalith {
namespace detail {
namespace {

// Captures the 80 x 80 cut-out of the source scaled to 480 x 360. The source
// is scaled straight into the tile, shifted by the cut-out position, which
// samples exactly the pixels that a full 480 x 360 scaled copy would hold
// there, without building the other 98 percent of it. The tile takes the
// pattern's device depth, so each of its states is converted only once. It
// starts white, as the scaled copy does, only when an empty or transparent
// source leaves pixels unwritten.
void CaptureTile(RasterImage& tile, const RasterImage& source, int cutX, int cutY) {
  RasterImage captured;
  if (source.Empty() || source.Transparent()) {
    captured = RasterImage::Sized(kTileSize, kTileSize);
  } else {
    captured.Recreate(kTileSize, kTileSize);
  }
  StampScaled(captured, Rect{-cutX, -cutY, kViewWidth - cutX, kViewHeight - cutY}, source);
  AssignImage(tile, std::move(captured));
}

// The request's method; a design that is no window method is composed as
// an unknown method is.
int MethodOf(const PatternRequest& request) {
  const std::optional<PatternMethod> method = request.design.Method();
  return method ? *method : -1;
}

// Steps 1 to 5: the tile captured and masked; method 5 builds its rosette.
RasterImage& PrepareTile(const PatternRequest& request) {
  RasterImage& tile = request.tileHolder.Canvas();
  const Rect cutOut = CutOutInView(request.cutX, request.cutY);
  CaptureTile(tile, request.source, cutOut.left, cutOut.top);
  if (MethodOf(request) == kTriangleMirror) MaskForTriangleMirroring(tile);
  if (MethodOf(request) == kTriangleTurn) MaskTileAndBuildRosette(tile, request.rosetteHolder);
  return tile;
}

RasterImage StampByMethod(ComposerContext& context, const PatternRequest& request) {
  const int method = MethodOf(request);
  switch (method) {
    case kSquareTurn:
    case kSquareTurnII:
    case kSquareMirror:
    case kSquareMirrorII:
      return StampSquares(context, method);
    case kTriangleMirror:
      return StampTriangles(context);
    case kTriangleTurn:
      return StampHexagons(context, request.rosetteHolder.Bitmap());
    default:  // an unknown method leaves the pattern white
      return WhitePattern(context);
  }
}

}  // namespace

RasterImage WhitePattern(const ComposerContext& context) {
  return RasterImage::Sized(context.viewWidth, context.viewHeight);
}

void LeaveTile(RasterImage& tile, const RasterImage& lastState, Point at, PixelDepth lastDepth) {
  RasterImage left;
  SetPixelDepth(left, lastDepth);
  left.Recreate(kTileSize, kTileSize);  // the copy covers it
  CopyArea(left, Rect{0, 0, kTileSize, kTileSize}, lastState, Rect{at.x, at.y, at.x + kTileSize, at.y + kTileSize});
  AssignImage(tile, std::move(left));
}

}  // namespace detail

RasterImage ComposePattern(const PatternRequest& request) {
  RasterImage& tile = detail::PrepareTile(request);
  const bool thirtySixFields = request.design.Fields() == FieldCount::ThirtySix;
  detail::ComposerContext context{
      .viewWidth = request.viewWidth,
      .viewHeight = request.viewHeight,
      .wrapSize = PatternViewSize(request.design.Fields()),
      .periodCount = thirtySixFields ? 2 : 1,
      .gridOffset = 0,
      .thirtySixFields = thirtySixFields,
      .tile = tile,
  };
  return detail::StampByMethod(context, request);
}

Rect CutOutInView(int cutX, int cutY) {
  const int left = std::clamp(cutX, 0, kMaxCutX), top = std::clamp(cutY, 0, kMaxCutY);
  return Rect{left, top, left + kTileSize, top + kTileSize};
}

Rect SourceAreaOfCutOut(int sourceWidth, int sourceHeight, int cutX, int cutY) {
  // The scaled copy is the window's stretch, which takes the source pixel
  // under each pixel's centre.
  return PictureAreaRead(sourceWidth, sourceHeight, kViewWidth, kViewHeight, CutOutInView(cutX, cutY),
                         Resampling::Nearest);
}

}  // namespace mosalith
