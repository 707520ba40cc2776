// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer_context.h"
#include "compose.h"
#include "periodic_tiling.h"
#include "raster/drawing.h"

namespace mosalith::detail {
namespace {

// One state of the tile and the offset of its cell in the 160 x 160 block.
struct BlockCell {
  Orientation state;
  int x0, y0;
};

// In the order of the method's steps; the last state is the one the tile
// is left in.
constexpr BlockCell kRotationCells[] = {{kAsCaptured, 0, 0},
                                        {kTurnedHalf, 80, 80},
                                        {kTurnedCounterclockwise, 0, 80},
                                        {kTurnedClockwise, 80, 0}};
constexpr BlockCell kMirrorCells[] = {{kAsCaptured, 0, 0},
                                      {kMirroredLeftRight, 80, 0},
                                      {kTurnedHalf, 80, 80},
                                      {kMirroredTopBottom, 0, 80}};

// Which square methods put the block corner, rather than its centre, at
// the grid's origin depends on the field count: both sizes then show the
// same point at the view's centre.
bool UsesShiftedGrid(const ComposerContext& context, int method) {
  if (!context.thirtySixFields) return method == kSquareTurnII || method == kSquareMirrorII;
  return method == kSquareTurn || method == kSquareMirror;
}

// Where a cell of the block lies in the 160 x 160 period of the pattern.
Point CellCorner(const ComposerContext& context, const BlockCell& cell) {
  return Point{(context.gridOffset + cell.x0) % 160, (context.gridOffset + cell.y0) % 160};
}

// The block as it repeats from the pattern's origin: each state of the tile
// turned or mirrored once, straight from the captured tile.
RasterImage BuildBlock(const ComposerContext& context, const BlockCell (&cells)[4]) {
  RasterImage block;
  block.Recreate(160, 160);  // the four cells cover it
  for (const BlockCell& cell : cells) {
    const Point corner = CellCorner(context, cell);
    CopyOriented(context.tile, cell.state, block, corner.x, corner.y);
  }
  return block;
}

}  // namespace

// The stamps fill each 80 x 80 cell of the wrap-size square once, so the
// pattern repeats the block over that square; beyond it the view is white.
RasterImage StampSquares(ComposerContext& context, int method) {
  if (UsesShiftedGrid(context, method)) context.gridOffset = 80;
  const bool turns = method == kSquareTurn || method == kSquareTurnII;
  const BlockCell(&cells)[4] = turns ? kRotationCells : kMirrorCells;
  const RasterImage block = BuildBlock(context, cells);
  RasterImage pattern = RepeatCell(block, context.viewWidth, context.viewHeight, context.wrapSize, context.wrapSize);
  // Turns leave the tile at 32 bits, a mirror after a 24-bit step at 24.
  LeaveTile(context.tile, block, CellCorner(context, cells[3]), turns ? PixelDepth::Bits32 : PixelDepth::Bits24);
  return pattern;
}

}  // namespace mosalith::detail
