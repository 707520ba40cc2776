// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_period.h"

#include <cstdlib>
#include <numeric>

#include "compose.h"

namespace mosalith {
namespace {

// Two steps that generate every translation mapping a pattern onto itself.
struct Lattice {
  int ax, ay;
  int bx, by;
};

Lattice LatticeOf(int method) {
  switch (method) {
    case kSquareTurn:
    case kSquareTurnII:
    case kSquareMirror:
    case kSquareMirrorII:
      // Blocks of 2 x 2 cells of 80, each cell another state of the tile.
      return {2 * kTileSize, 0, 0, 2 * kTileSize};
    case kTriangleMirror:
      // Triangle columns 69 wide, every other one mirrored; down a column
      // the tile and its top-to-bottom mirror alternate, 80 apart. The
      // second stamp of a cell, (69, 40) on, is not a step: it lies in the
      // next column, whose triangles point the other way.
      return {2 * 69, 0, 0, 2 * kTileSize};
    case kTriangleTurn:
      // Hexagons 140 apart in a row; the next row 120 down, shifted 70.
      return {140, 0, 70, 120};
    default:
      return {1, 0, 0, 1};
  }
}

}  // namespace

// The smallest steps straight across and straight down in the lattice
// {m a + n b}: (w, 0) needs m ay + n by = 0, so the smallest is
// |det| / gcd(ay, by); likewise the height with the x parts.
PatternPeriod PeriodOfPattern(int method) {
  const Lattice l = LatticeOf(method);
  const int area = std::abs(l.ax * l.by - l.ay * l.bx);
  return {area / std::gcd(l.ay, l.by), area / std::gcd(l.ax, l.bx)};
}

}  // namespace mosalith
