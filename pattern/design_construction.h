// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How each design is put together, as geometry: the plane cut into convex
// pieces, each showing the tile through an affine map. The symmetry
// elements are worked out from this and nothing else. Internal.

#include <vector>

#include "pattern/exact_geometry.h"
#include "pattern/pattern_design.h"
#include "pattern/repeat_layout.h"

namespace mosalith::detail {

// Every point of the piece shows the tile at toTile(point), the tile being
// the square [0, N] x [0, N] in the same continuous coordinates.
struct DesignPiece {
  std::vector<ExactPoint> corners;  // a convex polygon, corners in turn
  AffineMap toTile;
};

struct DesignConstruction {
  // One repeat unit's worth: every piece of the plane is one of these moved
  // by a whole number of units across (and down, where the design repeats
  // down). Listed in the order a fundamental domain is chosen from.
  std::vector<DesignPiece> pieces;
  ExactPoint unit;           // the repeat unit's width and height
  bool repeatsDown = true;   // false for a frieze, a band one unit high
};

// The pieces of a design. A window method is built in its geometry: the
// square methods exactly as the groups they show, the triangle methods with
// their triangles as the window places them, the stamps' one-pixel
// roundings left out. Fails with std::invalid_argument for a number that
// names no method.
DesignConstruction ConstructionOf(const PatternDesign& design);

// The same design in a textile layout, as a construction of its own: the
// layout's unit (two of the design's) made of the design's pieces, those
// of the second column (half-drop) or row (half-brick) moved by half the
// unit, each cut where its column or row ends. Its symmetry is then the
// laid-out pattern's, worked out as any design's. Straight gives the design
// back; a frieze, one band, has no other layout (std::invalid_argument).
DesignConstruction LaidOut(DesignConstruction design, RepeatLayout layout);

}  // namespace mosalith::detail
