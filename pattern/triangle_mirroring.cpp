// SPDX-License-Identifier: GPL-3.0-or-later
// Method 4, "Dreieck - Spiegelung". The triangles have side 80 and one
// vertical side; their height, 80 * sqrt(3) / 2 = 69.28, is taken as 69
// everywhere: in the mask and in the 69 and 138 steps of the lattice.

#include <array>
#include <iterator>

#include "composer_context.h"
#include "periodic_tiling.h"
#include "raster/drawing.h"

namespace mosalith::detail {
namespace {

// One state of the masked tile and the origin of its lattice.
struct LatticeCall {
  Orientation state;
  int x0, y0;
};

// In the order of the method's steps; the vertical origin of the last two
// is 81, not 80. The last state is the one the tile is left in.
constexpr LatticeCall kCalls[] = {{kAsCaptured, 11, 0},         // pointing left
                                  {kMirroredLeftRight, 69, 0},  // pointing right
                                  {kTurnedHalf, 69, 81},        // pointing right
                                  {kMirroredTopBottom, 11, 81}};  // pointing left

constexpr int kGridOffset = -10;

// For i and j from -1 to the period count + 1, the stamp at
// (offset + x0 + 138 i, offset + y0 + 160 j) and again (69, 40) further on.
// No wrapping: the stamps over the edges are clipped.
void TileTriangles(const ComposerContext& context, RasterImage& pattern, const LatticeCall& call,
                   const PreparedStamp& state) {
  for (int i = -1; i <= context.periodCount + 1; ++i) {
    for (int j = -1; j <= context.periodCount + 1; ++j) {
      const int x = context.gridOffset + call.x0 + 138 * i;
      const int y = context.gridOffset + call.y0 + 160 * j;
      Stamp(pattern, x, y, state);
      Stamp(pattern, x + 69, y + 40, state);
    }
  }
}

// The same two stamps of a lattice cell, on the 138 x 160 period cell.
void StampOnPeriod(const ComposerContext& context, RasterImage& cell, const LatticeCall& call,
                   const PreparedStamp& state) {
  const int x = context.gridOffset + call.x0, y = context.gridOffset + call.y0;
  StampWrapped(cell, x, y, state);
  StampWrapped(cell, x + 69, y + 40, state);
}

// The lattice repeats every 138 columns and 160 rows. It starts one cell
// before the view, so the view repeats the period as far as the stamps of
// the cells after the last one would first reach: column 1 + 138 (n + 2),
// row -10 + 160 (n + 2) for period count n.
bool LatticeCoversView(const ComposerContext& context) {
  const int cellsAfter = context.periodCount + 2;
  return context.viewWidth <= kGridOffset + 11 + 138 * cellsAfter &&
         context.viewHeight <= kGridOffset + 160 * cellsAfter;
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
RasterImage StampTriangles(ComposerContext& context) {
  context.gridOffset = kGridOffset;
  const bool periodic = LatticeCoversView(context);
  RasterImage target = periodic ? RasterImage::Sized(138, 160) : WhitePattern(context);
  target.Canvas().copyMode = CopyMode::SRCAND;
  std::array<RasterImage, std::size(kCalls)> states;
  for (std::size_t k = 0; k < states.size(); ++k) {
    states[k] = Oriented(context.tile, kCalls[k].state);
    const PreparedStamp state(states[k], PixelDepth::Device);
    if (periodic) {
      StampOnPeriod(context, target, kCalls[k], state);
    } else {
      TileTriangles(context, target, kCalls[k], state);
    }
  }
  target.Canvas().copyMode = CopyMode::SRCCOPY;
  LeaveTile(context.tile, states.back(), Point{0, 0}, PixelDepth::Bits24);
  if (!periodic) return target;
  return RepeatCell(target, context.viewWidth, context.viewHeight, context.viewWidth, context.viewHeight);
}

}  // namespace mosalith::detail
