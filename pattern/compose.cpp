#include "compose.h"

#include <algorithm>

#include "composer_context.h"
#include "raster/drawing.h"

namespace mosalith {
namespace {

// Captures the 80 x 80 cut-out of the source scaled to 480 x 360. The source
// is scaled straight into the tile, shifted by the cut-out position, which
// samples exactly the pixels that a full 480 x 360 scaled copy would hold
// there, without building the other 98 percent of it. The tile is whitened
// first, as the scaled copy starts white: an empty source leaves it so.
void CaptureTile(RasterImage& tile, const RasterImage& source, int cutX, int cutY) {
  const RasterImage white = RasterImage::Sized(kTileSize, kTileSize, tile.Depth());
  CopyArea(tile, Rect{0, 0, kTileSize, kTileSize}, white, Rect{0, 0, kTileSize, kTileSize});
  StampScaled(tile, Rect{-cutX, -cutY, kViewWidth - cutX, kViewHeight - cutY}, source);
}

}  // namespace

RasterImage ComposePattern(const PatternRequest& request) {
  const int cutX = std::clamp(request.cutX, 0, kMaxCutX);
  const int cutY = std::clamp(request.cutY, 0, kMaxCutY);
  RasterImage& tile = request.tileHolder.Canvas();
  CaptureTile(tile, request.source, cutX, cutY);
  if (request.method == kTriangleMirror) detail::MaskForTriangleMirroring(tile);
  if (request.method == kTriangleTurn) detail::MaskTileAndBuildRosette(tile, request.rosetteHolder);

  const bool thirtySixFields = request.fieldCount == 1;
  detail::ComposerContext context{
      .pattern = RasterImage::Sized(request.viewWidth, request.viewHeight),
      .wrapSize = PatternViewSize(request.fieldCount),
      .periodCount = thirtySixFields ? 2 : 1,
      .gridOffset = 0,
      .tile = tile,
  };
  switch (request.method) {
    case kSquareTurn:
    case kSquareTurnII:
    case kSquareMirror:
    case kSquareMirrorII:
      detail::StampSquares(context, request.method);
      break;
    case kTriangleMirror:
      detail::StampTriangles(context);
      break;
    case kTriangleTurn:
      detail::StampHexagons(context, request.rosetteHolder.Bitmap());
      break;
    default:  // an unknown method leaves the pattern white
      break;
  }
  return std::move(context.pattern);
}

}  // namespace mosalith
