// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The symmetry elements as an SVG document that draws them and that a
// program can read back: one group each for the mirrors, the glides (each
// with its shift, data-shift), the turn centres (each with its order and
// exact centre, data-order, data-cx, data-cy), the cell and the domain.
// Numbers are written exactly where they are whole or halves, others with
// four decimals. Plain C++.

#include <string>

#include "pattern/element_overlay.h"
#include "pattern/symmetry_elements.h"

namespace mosalith {

// A number as the SVG writes it: "40", "40.5", "-3", "67.2464".
std::string SvgNumber(Fraction value);
std::string SvgNumber(double value);

// The document for an area of width x height from the origin; the symbols
// around the centres are those the overlay draws with this look.
std::string ElementsSvg(const SymmetryElements& elements, int width, int height, const ElementLook& look);

}  // namespace mosalith
