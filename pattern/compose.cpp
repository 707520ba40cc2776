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

// Steps 1 to 5: the tile captured and masked; method 5 builds its rosette.
RasterImage& PrepareTile(const PatternRequest& request) {
  RasterImage& tile = request.tileHolder.Canvas();
  CaptureTile(tile, request.source, std::clamp(request.cutX, 0, kMaxCutX), std::clamp(request.cutY, 0, kMaxCutY));
  if (request.method == kTriangleMirror) detail::MaskForTriangleMirroring(tile);
  if (request.method == kTriangleTurn) detail::MaskTileAndBuildRosette(tile, request.rosetteHolder);
  return tile;
}

void StampByMethod(detail::ComposerContext& context, const PatternRequest& request) {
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
}

}  // namespace

RasterImage ComposePattern(const PatternRequest& request) {
  RasterImage& tile = PrepareTile(request);
  const bool thirtySixFields = request.fieldCount == 1;
  detail::ComposerContext context{
      .pattern = RasterImage::Sized(request.viewWidth, request.viewHeight),
      .wrapSize = thirtySixFields ? 480 : 320,
      .periodCount = thirtySixFields ? 2 : 1,
      .gridOffset = 0,
      .thirtySixFields = thirtySixFields,
      .tile = tile,
  };
  StampByMethod(context, request);
  return std::move(context.pattern);
}

RasterImage ComposeContinuedPattern(const PatternRequest& request, int width, int height) {
  RasterImage& tile = PrepareTile(request);
  const bool thirtySixFields = request.fieldCount == 1;
  // The tilings run over a square that holds the target: the hexagons' loops
  // are bounded by its width alone. Loops that go on further than the view's
  // only add stamps beyond the view, on the same lattice: the square
  // methods' positions are the same 160-pixel grid, wrapped at a larger
  // multiple of 160; the triangle columns, 138 apart, reach past the side.
  const int side = std::max({width, height, thirtySixFields ? 480 : 320});
  const int periodCount = (side + 137) / 138;
  detail::ComposerContext context{
      .pattern = RasterImage::Sized(side, side),
      .wrapSize = 160 * (periodCount + 1),
      .periodCount = periodCount,
      .gridOffset = 0,
      .thirtySixFields = thirtySixFields,
      .tile = tile,
  };
  StampByMethod(context, request);
  if (width == side && height == side) return std::move(context.pattern);
  RasterImage pattern = RasterImage::Sized(width, height);
  CopyArea(pattern, Rect{0, 0, width, height}, context.pattern, Rect{0, 0, width, height});
  return pattern;
}

}  // namespace mosalith
