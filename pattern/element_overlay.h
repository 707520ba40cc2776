// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The symmetry elements drawn over a pattern: mirrors as solid lines,
// glides as dashed ones, turn centres as small filled symbols by order
// (lens 2, triangle 3, square 4, hexagon 6), the repeat unit as a thin
// outline and one fundamental domain as a dashed one. Each stroke is a
// light line with a dark edge, anti-aliased, lying exactly on its element;
// nothing is filled, so every pixel away from the strokes keeps the
// pattern's colour. Plain C++.

#include <vector>

#include "pattern/pattern_design.h"
#include "pattern/symmetry_elements.h"
#include "raster/drawing.h"
#include "raster/raster_image.h"
#include "raster/smooth_fill.h"

namespace mosalith {

// How large the strokes are: a line's light core is 2 units wide, its dark
// edges half a unit each. A unit is one pixel at scale 1 and grows with the
// square root of the scale, so the lines stay thin beside the larger tile.
struct ElementLook {
  double unit = 1;
};
ElementLook LookOf(const PatternDesign& design);

// How far from its element a stroke reaches, in pattern pixels: what must
// be drawn around an area so that its edges show every stroke that enters.
int ElementReach(const ElementLook& look);

// The symbol drawn around a turn centre of this order, in the same
// coordinates as the centre.
std::vector<SubpixelPoint> TurnSymbol(ExactPoint centre, int order, const ElementLook& look);

// Where the elements' coordinates fall on the image: at left + scaleX x,
// top + scaleY y; only pixels inside clip change. The strokes keep the
// look's width whatever the scale.
struct ElementPlacement {
  double left = 0, top = 0;
  double scaleX = 1, scaleY = 1;
  Rect clip;
};

// Which elements to draw: those that repeat with the pattern (mirrors,
// glides, centres), the cell and the domain that are drawn once, or all.
enum class ElementLayers { Repeating, Once, All };

// Draws the glides, the mirrors, the centres, then the cell and the domain.
void DrawElements(RasterImage& image, const SymmetryElements& elements, const ElementPlacement& placement,
                  const ElementLook& look, ElementLayers layers = ElementLayers::All);

// Draws the design's elements onto the part of the image that shows its
// pattern from the lattice origin at the part's top-left corner.
void DrawElementsOver(RasterImage& image, const PatternDesign& design, Rect part);

// The width x height picture that repeats the design's unit, with the
// elements drawn in, as two pieces: every pixel (x, y) outside the corner is
// the overlaid unit's pixel (x mod its width, y mod its height), and those
// inside the corner (at the top-left, where the cell and the domain lie)
// are the corner's own.
struct OverlaidRepeat {
  RasterImage unit;
  RasterImage corner;
};
// In a textile layout the unit is the layout's (UnitInLayout), and what is
// drawn is the laid-out pattern's symmetry (SymmetryOf with the layout).
OverlaidRepeat OverlayElements(const PatternDesign& design, const RasterImage& unit, int width, int height,
                               RepeatLayout layout = RepeatLayout::Straight);

// The same for a symmetry given as it is (a design's, or one a caller has
// filtered or moved, such as the part that survives another repeat), drawn
// with this look; its unit is the size the unit image repeats with.
OverlaidRepeat OverlayElements(const DesignSymmetry& symmetry, const ElementLook& look, const RasterImage& unit,
                               int width, int height);

}  // namespace mosalith
