#include "composer_context.h"
#include "compose.h"
#include "raster/drawing.h"
#include "raster/tile_transforms.h"

namespace mosalith::detail {
namespace {

// Stamps the tile at (offset + x0 + 160 i, offset + y0 + 160 j) modulo the
// wrap size, for i and j from 0 to the period count.
void TileSquares(ComposerContext& context, int x0, int y0) {
  // Prepared once for the 4 to 50 stamps of this state of the tile.
  const PreparedStamp stampable(context.tile, context.pattern.Depth());
  for (int i = 0; i <= context.periodCount; ++i) {
    for (int j = 0; j <= context.periodCount; ++j) {
      Stamp(context.pattern, (context.gridOffset + x0 + 160 * i) % context.wrapSize,
            (context.gridOffset + y0 + 160 * j) % context.wrapSize, stampable);
    }
  }
}

// Which square methods put the block corner, rather than its centre, at
// the grid's origin depends on the field count: both sizes then show the
// same point at the view's centre.
bool UsesShiftedGrid(const ComposerContext& context, int method) {
  if (!context.thirtySixFields) return method == kSquareTurnII || method == kSquareMirrorII;
  return method == kSquareTurn || method == kSquareMirror;
}

void RotationSteps(ComposerContext& context) {
  RasterImage& tile = context.tile;
  SetPixelDepth(tile, PixelDepth::Bits24);
  TileSquares(context, 0, 0);  // as captured
  RotateQuarter(tile);
  RotateQuarter(tile);
  TileSquares(context, 80, 80);  // turned 180 degrees
  RotateQuarter(tile);
  TileSquares(context, 0, 80);  // turned 90 degrees counterclockwise
  RotateQuarter(tile);
  RotateQuarter(tile);
  TileSquares(context, 80, 0);  // turned 90 degrees clockwise
}

void MirrorSteps(ComposerContext& context) {
  RasterImage& tile = context.tile;
  SetPixelDepth(tile, PixelDepth::Bits24);
  TileSquares(context, 0, 0);  // as captured
  MirrorRows(tile);
  TileSquares(context, 80, 0);  // mirrored left to right
  MirrorRows(tile);
  RotateQuarter(tile);
  RotateQuarter(tile);
  TileSquares(context, 80, 80);  // turned 180 degrees
  SetPixelDepth(tile, PixelDepth::Bits24);
  MirrorRows(tile);
  TileSquares(context, 0, 80);  // mirrored top to bottom
}

}  // namespace

void StampSquares(ComposerContext& context, int method) {
  if (UsesShiftedGrid(context, method)) context.gridOffset = 80;
  if (method == kSquareTurn || method == kSquareTurnII) {
    RotationSteps(context);
  } else {
    MirrorSteps(context);
  }
}

}  // namespace mosalith::detail
