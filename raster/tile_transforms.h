// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quarter turns and mirrors of a square tile, each written in one pass.

#include "raster_image.h"

namespace mosalith {

// A quarter turn or mirror of a square of side n, as the source of each
// pixel: pixel (u, v) of the copy is pixel (xu * u + xv * v + xEnd * (n - 1),
// yu * u + yv * v + yEnd * (n - 1)) of the original.
struct Orientation {
  int xu, xv, xEnd;
  int yu, yv, yEnd;
  friend constexpr bool operator==(Orientation, Orientation) = default;
};

inline constexpr Orientation kAsCaptured{1, 0, 0, 0, 1, 0};
inline constexpr Orientation kTurnedClockwise{0, 1, 0, -1, 0, 1};
inline constexpr Orientation kTurnedHalf{-1, 0, 1, 0, -1, 1};
inline constexpr Orientation kTurnedCounterclockwise{0, -1, 1, 1, 0, 0};
inline constexpr Orientation kMirroredLeftRight{-1, 0, 1, 0, 1, 0};
inline constexpr Orientation kMirroredTopBottom{1, 0, 0, 0, -1, 1};

// Writes the square image turned or mirrored onto the target with its
// top-left corner at (left, top), where it must fit. Both images hold 4-byte
// pixels (device or 32-bit depth), copied as they are: one pass, where a
// chain of single quarter turns and mirrors would convert and copy each time.
void CopyOriented(const RasterImage& square, Orientation orientation, RasterImage& target, int left, int top);

// A new image of the square's size and depth holding it turned or mirrored.
RasterImage Oriented(const RasterImage& square, Orientation orientation);

}  // namespace mosalith
