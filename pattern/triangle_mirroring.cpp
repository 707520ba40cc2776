// Method 4, "Dreieck - Spiegelung". The triangles have side 80 and one
// vertical side; their height, 80 * sqrt(3) / 2 = 69.28, is taken as 69
// everywhere: in the mask and in the 69 and 138 steps of the lattice.

#include "composer_context.h"
#include "raster/drawing.h"
#include "raster/tile_transforms.h"

namespace mosalith::detail {
namespace {

// For i and j from -1 to the period count + 1, stamps the tile at
// (offset + x0 + 138 i, offset + y0 + 160 j) and again (69, 40) further on.
// No wrapping: the stamps over the edges are clipped.
void TileTriangles(ComposerContext& context, int x0, int y0) {
  // Prepared once for the 4 to 50 stamps of this state of the tile.
  const PreparedStamp stampable(context.tile, context.pattern.Depth());
  for (int i = -1; i <= context.periodCount + 1; ++i) {
    for (int j = -1; j <= context.periodCount + 1; ++j) {
      const int x = context.gridOffset + x0 + 138 * i;
      const int y = context.gridOffset + y0 + 160 * j;
      Stamp(context.pattern, x, y, stampable);
      Stamp(context.pattern, x + 69, y + 40, stampable);
    }
  }
}

}  // namespace

// Whitens all but the triangle (0, 40), (69, 0), (69, 80). Its apex is two
// pixels tall: the cuts start at (0, 39) and (0, 41).
void MaskForTriangleMirroring(RasterImage& tile) {
  tile.Canvas().penStyle = PenStyle::psClear;
  tile.Canvas().brushColor = clWhite;
  const Point above[] = {{0, 39}, {0, 0}, {69, 0}};
  const Point below[] = {{0, 41}, {0, 80}, {69, 80}};
  const Point right[] = {{69, 0}, {81, 0}, {81, 80}, {69, 80}};
  FillPolygon(tile, above);
  FillPolygon(tile, below);
  FillPolygon(tile, right);
}

// Stamped with SRCAND on white, so the white around each triangle leaves
// its neighbours alone and the stamp order does not matter.
void StampTriangles(ComposerContext& context) {
  RasterImage& tile = context.tile;
  context.gridOffset = -10;
  SetPixelDepth(tile, PixelDepth::Bits24);
  context.pattern.Canvas().copyMode = CopyMode::SRCAND;
  TileTriangles(context, 11, 0);  // as captured: pointing left
  MirrorRows(tile);
  TileTriangles(context, 69, 0);  // mirrored left to right: pointing right
  MirrorRows(tile);
  RotateQuarter(tile);
  RotateQuarter(tile);
  TileTriangles(context, 69, 81);  // turned 180 degrees: pointing right
  SetPixelDepth(tile, PixelDepth::Bits24);
  MirrorRows(tile);
  TileTriangles(context, 11, 81);  // mirrored top to bottom: pointing left
  context.pattern.Canvas().copyMode = CopyMode::SRCCOPY;
}

}  // namespace mosalith::detail
