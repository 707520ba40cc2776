// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Points and affine maps of the plane with exact coordinates, in the
// patterns' continuous coordinates: pixel (x, y) is the unit square
// [x, x+1) x [y, y+1), y downwards. Plain C++.

#include <compare>

#include "pattern/exact_fraction.h"

namespace mosalith {

struct ExactPoint {
  Fraction x, y;

  friend ExactPoint operator+(ExactPoint a, ExactPoint b) { return {a.x + b.x, a.y + b.y}; }
  friend ExactPoint operator-(ExactPoint a, ExactPoint b) { return {a.x - b.x, a.y - b.y}; }
  friend ExactPoint operator*(Fraction f, ExactPoint p) { return {f * p.x, f * p.y}; }
  friend bool operator==(ExactPoint, ExactPoint) = default;
  // Row by row, then along the row: an order that translations keep.
  friend std::strong_ordering operator<=>(ExactPoint a, ExactPoint b) {
    if (const auto order = a.y <=> b.y; order != 0) return order;
    return a.x <=> b.x;
  }
};

inline Fraction Cross(ExactPoint a, ExactPoint b) { return a.x * b.y - a.y * b.x; }
inline Fraction Dot(ExactPoint a, ExactPoint b) { return a.x * b.x + a.y * b.y; }

// p -> (xx px + xy py + tx, yx px + yy py + ty).
struct AffineMap {
  Fraction xx = 1, xy = 0, yx = 0, yy = 1;
  Fraction tx = 0, ty = 0;

  static AffineMap Translation(ExactPoint t) { return {1, 0, 0, 1, t.x, t.y}; }

  ExactPoint operator()(ExactPoint p) const { return {xx * p.x + xy * p.y + tx, yx * p.x + yy * p.y + ty}; }
  // The linear part alone, for directions and differences.
  ExactPoint Turn(ExactPoint v) const { return {xx * v.x + xy * v.y, yx * v.x + yy * v.y}; }
  ExactPoint Shift() const { return {tx, ty}; }
  Fraction Determinant() const { return xx * yy - xy * yx; }
  bool IsTranslation() const { return xx == 1 && xy == 0 && yx == 0 && yy == 1; }
  bool SameLinearPart(const AffineMap& other) const {
    return xx == other.xx && xy == other.xy && yx == other.yx && yy == other.yy;
  }

  // This map after first: p -> this(first(p)).
  AffineMap After(const AffineMap& first) const {
    const ExactPoint t = (*this)(first.Shift());
    return {xx * first.xx + xy * first.yx, xx * first.xy + xy * first.yy,
            yx * first.xx + yy * first.yx, yx * first.xy + yy * first.yy, t.x, t.y};
  }

  AffineMap Inverse() const {
    const Fraction det = Determinant();
    AffineMap inverse{yy / det, -xy / det, -yx / det, xx / det, 0, 0};
    const ExactPoint t = inverse.Turn(Shift());
    inverse.tx = -t.x;
    inverse.ty = -t.y;
    return inverse;
  }

  friend bool operator==(const AffineMap&, const AffineMap&) = default;
};

}  // namespace mosalith
