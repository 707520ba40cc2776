// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The symmetry elements of a design: its mirror lines, glide lines, turn
// centres, repeat unit and a fundamental domain, worked out exactly from
// how the design is put together (never from its pixels). The SVG of the
// elements, the overlay that draws them and the tests all take them from
// here. Coordinates are the pattern's continuous ones: pixel (x, y) is the
// unit square [x, x+1) x [y, y+1), the lattice origin at (0, 0).
//
// For the hexagonal groups the turns by a third and a sixth, and the
// mirrors and glides that are not upright or level, are exact in the plane
// of the integer hexagon (squeezed across by well under one per cent); on
// the pixel grid they move a pixel by about a pixel at most. The triangle
// methods of the window are listed in their geometry, not to the pixel.

#include <vector>

#include "pattern/exact_geometry.h"
#include "pattern/pattern_design.h"
#include "pattern/repeat_layout.h"
#include "raster/drawing.h"

namespace mosalith {

// Every symmetry of a design, one for each class of maps that differ by a
// whole number of repeat units (across, and down unless it is a frieze).
struct DesignSymmetry {
  std::vector<AffineMap> operations;  // the identity first
  ExactPoint unit;                    // the repeat unit's width and height
  bool repeatsDown = true;            // false for a frieze
  std::vector<ExactPoint> cell;       // the repeat unit at the origin, corners in turn
  std::vector<ExactPoint> domain;     // one fundamental domain, corners in turn
};

// In a textile layout (repeat_layout.h) it is the laid-out pattern's
// symmetry over the layout's unit: the design's elements that the half
// shift keeps, as they are or moved (a mirror between two columns becomes
// a glide), and the translation the layout brings: a unit across and half
// a unit down (half-drop), or half a unit across and one down (half-brick).
DesignSymmetry SymmetryOf(const PatternDesign& design, RepeatLayout layout = RepeatLayout::Straight);

struct MirrorLine {
  ExactPoint from, to;
};

struct GlideLine {
  ExactPoint from, to;
  ExactPoint shift;   // the shortest shift along the line, as a vector
  ExactPoint anchor;  // a point of the line; it and its moves by the shift mark the line alike in every unit
};

struct TurnCentre {
  ExactPoint centre;
  int order = 2;  // 2, 3, 4 or 6: the highest of the turns about it
};

struct SymmetryElements {
  std::vector<MirrorLine> mirrors;    // each line once, clipped to the area
  std::vector<GlideLine> glides;      // the glide lines that are not mirror lines, clipped
  std::vector<TurnCentre> rotations;  // each centre once
  std::vector<ExactPoint> cell;       // as in DesignSymmetry, not clipped
  std::vector<ExactPoint> domain;
};

// The elements that meet the area (a closed rectangle; a line only where
// it crosses it over some length). Lines are in the order of their
// direction and then of where they lie, centres row by row: orders that a
// move by a repeat unit keeps, so what is drawn from them repeats with it.
SymmetryElements ElementsMeeting(const PatternDesign& design, Rect area);

// The same for a symmetry already worked out.
SymmetryElements ElementsMeeting(const DesignSymmetry& symmetry, Rect area);

// The length of a vector: exact where it runs along an axis.
double VectorLength(ExactPoint v);

}  // namespace mosalith
