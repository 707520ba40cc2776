// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seamless repeat unit of a continued pattern: the smallest rectangle,
// from the top-left corner, whose repetition in both directions gives the
// pattern continued over any size, its lattice going on beyond the view.

namespace mosalith {

struct PatternPeriod {
  int width = 1;
  int height = 1;
};

// From the method's lattice: the field count moves the lattice (the square
// methods' grid offset), never its period. An unknown method's white
// pattern repeats every pixel.
PatternPeriod PeriodOfPattern(int method);

}  // namespace mosalith
