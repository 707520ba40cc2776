// SPDX-License-Identifier: GPL-3.0-or-later
#include "smooth_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mosalith {
namespace {

using Polygon = std::vector<SubpixelPoint>;

// The part of a convex polygon where sign * (coordinate - limit) <= 0, the
// coordinate being x or y (Sutherland and Hodgman's clip by one edge).
void ClipBy(const Polygon& in, bool alongX, double limit, double sign, Polygon& out) {
  out.clear();
  // Positive means outside, zero means on the edge. With sign 1 the side up to limit is kept, with
  // sign -1 the side from limit upwards.
  const auto outside = [&](const SubpixelPoint& p) { return sign * ((alongX ? p.x : p.y) - limit); };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const SubpixelPoint& a = in[i];
    // The index wraps so that the last corner is joined to the first.
    const SubpixelPoint& b = in[(i + 1) % in.size()];
    const double da = outside(a), db = outside(b);
    if (da <= 0) out.push_back(a);
    // Both tests are strict: a corner exactly on the limit is already kept by the line above, and
    // counting it as a crossing too would add it twice. Opposite signs also keep da - db from
    // being zero.
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      // With da = -1 and db = 3, t is -1 / -4 = 0.25, a quarter of the way from a to b.
      const double t = da / (da - db);
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
  }
}

// Sums the cross products of neighbouring corners, which is twice the area, signed by the
// direction of travel; dropping the sign lets corners run either way round.
double Area(const Polygon& polygon) {
  double twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const SubpixelPoint& a = polygon[i];
    const SubpixelPoint& b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - a.y * b.x;
  }
  return std::abs(twice) / 2;
}

// The polygon within the band low <= coordinate <= low + 1.
void ClipToBand(const Polygon& in, bool alongX, double low, Polygon& scratch, Polygon& out) {
  // The three polygons must be distinct objects, because ClipBy empties its output before it reads
  // its input.
  ClipBy(in, alongX, low, -1, scratch);
  ClipBy(scratch, alongX, low + 1, 1, out);
}

// Share runs from 0 to 256, and 256 gives exactly the new colour. Mixing 100 with 200 at share 64
// gives (19200 + 12800 + 128) >> 8 = 125. A fourth byte, where there is one, is left alone.
void Blend(std::uint8_t* pixel, Rgb colour, int share) {
  const auto mix = [share](std::uint8_t old, std::uint8_t now) {
    return static_cast<std::uint8_t>((old * (256 - share) + now * share + 128) >> 8);
  };
  pixel[0] = mix(pixel[0], colour.b);
  pixel[1] = mix(pixel[1], colour.g);
  pixel[2] = mix(pixel[2], colour.r);
}

}  // namespace

double CoveredShare(std::span<const SubpixelPoint> corners, int x, int y) {
  Polygon polygon(corners.begin(), corners.end()), scratch, row, cell;
  ClipToBand(polygon, false, y, scratch, row);
  ClipToBand(row, true, x, scratch, cell);
  // Fewer than three corners enclose nothing. The cap at 1 absorbs floating-point error in the
  // clipped corners.
  return cell.size() < 3 ? 0 : std::min(1.0, Area(cell));
}

void FillConvexPolygonSmoothly(RasterImage& image, Rect clip, std::span<const SubpixelPoint> corners, Rgb colour) {
  if (corners.size() < 3) return;
  if (image.Depth() == PixelDepth::Indexed8) throw RasterError("Smooth filling needs pixels of 24 or 32 bits");
  const int bytes = BytesPerPixel(image.Depth());
  const auto [lowX, highX] = std::minmax_element(corners.begin(), corners.end(),
                                                 [](SubpixelPoint a, SubpixelPoint b) { return a.x < b.x; });
  const auto [lowY, highY] = std::minmax_element(corners.begin(), corners.end(),
                                                 [](SubpixelPoint a, SubpixelPoint b) { return a.y < b.y; });
  // Clamped while still a double, since converting a value outside int's range is undefined.
  const auto within = [](double v, int least, int most) {
    return static_cast<int>(std::clamp(v, static_cast<double>(least), static_cast<double>(most)));
  };
  const int left = std::max(clip.left, 0), right = std::min(clip.right, image.Width());
  const int top = std::max(clip.top, 0), bottom = std::min(clip.bottom, image.Height());
  if (within(std::floor(lowX->x), left, right) >= within(std::ceil(highX->x), left, right)) return;
  const int y0 = within(std::floor(lowY->y), top, bottom), y1 = within(std::ceil(highY->y), top, bottom);
  const Polygon polygon(corners.begin(), corners.end());
  Polygon scratch, row, cell;
  for (int y = y0; y < y1; ++y) {
    // The row's strip is cut once and each cell is then cut from it, so the whole polygon isn't
    // clipped again for every pixel.
    ClipToBand(polygon, false, y, scratch, row);
    if (row.size() < 3) continue;
    // Only the columns this row of the polygon reaches: a slanted line crosses few of each row.
    const auto [rowLow, rowHigh] = std::minmax_element(row.begin(), row.end(),
                                                       [](SubpixelPoint a, SubpixelPoint b) { return a.x < b.x; });
    // A strip from x = 2.3 to 4.1 gives columns 2 to 4, as x1 = 5 is exclusive.
    const int x0 = within(std::floor(rowLow->x), left, right), x1 = within(std::ceil(rowHigh->x), left, right);
    std::uint8_t* pixels = image.Row(y);
    for (int x = x0; x < x1; ++x) {
      ClipToBand(row, true, x, scratch, cell);
      if (cell.size() < 3) continue;
      // Cover below 1/512 rounds to 0, and such a pixel is not written.
      const int share = static_cast<int>(std::lround(std::min(1.0, Area(cell)) * 256));
      if (share > 0) Blend(pixels + static_cast<std::ptrdiff_t>(bytes) * x, colour, share);
    }
  }
}

}  // namespace mosalith
