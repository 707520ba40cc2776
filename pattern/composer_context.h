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
  RasterImage& tile;
};

// Methods 0 to 3: four states of the tile on the 160 x 160 block grid.
void StampSquares(ComposerContext& context, int method);

}  // namespace mosalith::detail
