// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing onto an image's canvas. Every operation clips to the target's own
// pixels, whatever coordinates it is given, and combines by the target's
// canvas settings.

#include <cstdint>
#include <span>
#include <vector>

#include "raster_image.h"

namespace mosalith {

struct Point {
  int x = 0, y = 0;
};

// Left, top, right, bottom: the right column and the bottom row lie outside.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Puts the image's pixel (i, j) on the target's pixel (x + i, y + j). Opaque
// images combine by the target's CopyMode; a Transparent image leaves out the
// pixels that have the colour of its bottom-left pixel and replaces the rest.
void Stamp(RasterImage& target, int x, int y, const RasterImage& image);

// An image made ready to be stamped many times onto images of one depth:
// converted to that depth once, and with each row's span of pixels that are
// not white, since white changes nothing under SRCAND.
class PreparedStamp {
 public:
  // The image must outlive the prepared stamp when it already has the
  // target depth: it is then used as it is, not copied.
  PreparedStamp(const RasterImage& image, PixelDepth targetDepth);
  PreparedStamp(const PreparedStamp&) = delete;  // it may point into itself
  PreparedStamp& operator=(const PreparedStamp&) = delete;
  const RasterImage& Image() const { return *image_; }
  struct Span {
    int begin = 0, end = 0;  // columns begin..end-1; empty when all white
  };
  Span NonWhite(int row) const { return nonWhite_[row]; }

 private:
  RasterImage converted_;
  const RasterImage* image_;
  std::vector<Span> nonWhite_;
};

// Stamp for a prepared image, with the same result; under SRCAND only the
// pixels that are not white are combined.
void Stamp(RasterImage& target, int x, int y, const PreparedStamp& stamp);

// As Stamp, with the image scaled to the rectangle, each direction on its
// own. Every target pixel takes exactly one source pixel, the one under its
// centre: column left + floor((2 * (tx - left) + 1) * width / (2 * rectWidth)),
// likewise for rows. An empty image or rectangle draws nothing.
void StampScaled(RasterImage& target, Rect rect, const RasterImage& image);

// That rule on its own: the source column (or row) taken for target offset t
// of a span scaled from sourceLength to targetLength pixels.
std::int64_t ScaledSourceIndex(std::int64_t t, std::int64_t sourceLength, std::int64_t targetLength);

// Copies a rectangle of one image into a rectangle of another by the
// target's CopyMode, never transparently; sampled as StampScaled when the
// sizes differ. Source pixels outside the source image are not copied.
void CopyArea(RasterImage& target, Rect targetRect, const RasterImage& source, Rect sourceRect);

// Fills the polygon (closed from the last point to the first) in the brush
// colour by the even-odd rule, sampling each pixel at its integer corner
// (x, y). A point on an edge is inside when the interior lies to its right or
// below it, so left and top edges are filled and right and bottom ones not.
// With a pen that is not psClear, each edge is then drawn from its first point
// up to, not including, its second.
void FillPolygon(RasterImage& target, std::span<const Point> points);

// The figure covers columns x1..x2-1 and rows y1..y2-1: outline in the pen
// colour, interior in the brush colour unless the brush is bsClear.
void DrawRectangle(RasterImage& target, int x1, int y1, int x2, int y2);

}  // namespace mosalith
