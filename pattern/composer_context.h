#pragma once
// What one composer run shares with its tiling routines. Internal.

#include "raster/picture_holder.h"
#include "raster/raster_image.h"

namespace mosalith::detail {

struct ComposerContext {
  RasterImage pattern;  // the run's result; starts white
  int wrapSize = 320;   // square methods take their stamp positions modulo this
  int periodCount = 1;  // upper bound of the tiling loops
  int gridOffset = 0;   // added to every stamp position of the square and triangle tilings
  bool thirtySixFields = false;  // decides which square methods shift their grid
  RasterImage& tile;
};

// Methods 0 to 3: four states of the tile on the 160 x 160 block grid.
void StampSquares(ComposerContext& context, int method);

// Method 4: the tile masked to a triangle pointing left, mirrored across
// its sides on a triangular lattice.
void MaskForTriangleMirroring(RasterImage& tile);
void StampTriangles(ComposerContext& context);

// Method 5: six turned triangles joined into a hexagonal rosette, repeated
// on a hexagonal lattice.
void MaskTileAndBuildRosette(RasterImage& tile, PictureHolder& rosetteHolder);
void StampHexagons(ComposerContext& context, const RasterImage& rosette);

}  // namespace mosalith::detail
