// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one composer run shares with its tiling routines. Internal.

#include "pattern/compose.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"
#include "raster/raster_image.h"
#include "raster/tile_transforms.h"

namespace mosalith::detail {

// The composer builds one period of the pattern and copies it, and draws
// the rosette from where each of its pixels comes from. It stamps one by
// one only where the view reaches beyond the stamped lattice. The tests
// hold it to the methods' stamps and turns made one at a time
// (tests/support/composer_steps.h).
struct ComposerContext {
  int viewWidth = 320;  // the pattern's size
  int viewHeight = 320;
  int wrapSize = 320;   // square methods take their stamp positions modulo this
  int periodCount = 1;  // upper bound of the tiling loops
  int gridOffset = 0;   // added to every stamp position of the square and triangle tilings
  bool thirtySixFields = false;  // decides which square methods shift their grid
  RasterImage& tile;    // captured at device depth; left in the method's last state
};

// A white image of the view's size: the start of every stamp-by-stamp tiling.
RasterImage WhitePattern(const ComposerContext& context);

// Leaves the tile as the method's steps leave it: its last state, which
// the tiling has already built in the area of an image, at the depth of
// the last step.
void LeaveTile(RasterImage& tile, const RasterImage& lastState, Point at, PixelDepth lastDepth);

// Methods 0 to 3: four states of the tile on the 160 x 160 block grid.
RasterImage StampSquares(ComposerContext& context, int method);

// Method 4: the tile masked to a triangle pointing left, mirrored across
// its sides on a triangular lattice.
void MaskForTriangleMirroring(RasterImage& tile);
RasterImage StampTriangles(ComposerContext& context);

// Method 5: six turned triangles joined into a hexagonal rosette, repeated
// on a hexagonal lattice.
void MaskTileAndBuildRosette(RasterImage& tile, PictureHolder& rosetteHolder);
RasterImage StampHexagons(ComposerContext& context, const RasterImage& rosette);

// The rosette's steps one by one, which MaskTileAndBuildRosette takes for a
// rosette holder other than its own 160 x 160 one: the tile masked, the six
// turned copies stamped on a white rosette, the rosette cleaned up.
void MaskForRosette(RasterImage& tile);
void BuildRosette(const RasterImage& tile, RasterImage& rosette);
void CleanUpRosette(RasterImage& rosette);

}  // namespace mosalith::detail
