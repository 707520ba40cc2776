// SPDX-License-Identifier: GPL-3.0-or-later
#include "free_rotation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace mosalith {
namespace {

// The turns round every product to 64 significant bits, as x87 extended
// precision does; a quad (113 bits) or double-sized long double gives other pixels.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "exact turns need a long double with a 64-bit significand");

// Rounds to the nearest whole number, halves to the even neighbour. Adding
// 1.5 * 2^63 moves the value to where the spacing of extended numbers is 1,
// so the addition itself rounds (to nearest, ties to even: the default mode,
// which nothing in the program changes); it is much cheaper than nearbyintl.
std::int64_t Round(Extended v) {
  constexpr Extended kShift = 0x1.8p63L;
  if (std::fabs(v) < 0x1p52L) return static_cast<std::int64_t>(static_cast<double>((v + kShift) - kShift));
  return static_cast<std::int64_t>(std::nearbyintl(v));
}

// rnd (a - b) with the difference formed in extended precision. The double
// difference s lies within half an ulp (below 1e-9 for |s| < 2^20) of the
// exact one, and so does the extended one: unless s lies that close to a
// half, both round to the same whole number and the x87 path is skipped.
std::int64_t RoundedDifference(double a, double b) {
  const double s = a - b;
  if (std::fabs(s) < 0x1p20) {
    constexpr double kShift = 0x1.8p52;  // as in Round, for doubles
    const double r = (s + kShift) - kShift;
    if (0.5 - std::fabs(s - r) > 1e-9) return static_cast<std::int64_t>(r);
  }
  return Round(Extended{a} - Extended{b});
}

struct Geometry {
  float sine, cosine;
  std::int64_t width, height;  // of the turned picture
};

Geometry TurnedGeometry(int w, int h, double angle) {
  // Sine and cosine of the angle, each rounded to single precision.
  const float s = static_cast<float>(std::sin(Extended{angle}));
  const float c = static_cast<float>(std::cos(Extended{angle}));
  return Geometry{s, c, std::abs(Round(Extended{1} * h * s)) + std::abs(Round(Extended{1} * w * c)),
                  std::abs(Round(Extended{1} * w * s)) + std::abs(Round(Extended{1} * h * c))};
}

// Which source pixel each target pixel takes. The fill colour is the
// source's bottom-left pixel, so uncovered pixels simply name that one.
struct TurnMap {
  int sourceWidth = 0, sourceHeight = 0;
  double angle = 0;
  Geometry geometry{};
  // Row by row from the top: the source pixel as an offset in pixels from
  // the source's top row. Turns work at 32 bits, whose rows lie bottom-up
  // exactly 4 * width bytes apart, so row y starts y * width pixels before it.
  std::vector<std::int32_t> sourcePixel;
};

// Works backwards from each target pixel: its doubled offset from the
// target's centre, turned by the angle and moved to the source's doubled
// centre, halved toward zero, names the source pixel it takes.
void BuildTurnMap(TurnMap& map) {
  const Geometry& g = map.geometry;
  const std::int64_t w = map.sourceWidth, h = map.sourceHeight;
  std::vector<double> columnCos(g.width), columnSin(g.width);
  for (std::int64_t c = 0; c < g.width; ++c) {
    const double xx = static_cast<double>(2 * c - g.width + 1);
    columnCos[c] = xx * g.cosine;  // exact: a float times a number below 2^29
    columnSin[c] = xx * g.sine;
  }
  map.sourcePixel.resize(g.width * g.height);
  for (std::int64_t r = 0; r < g.height; ++r) {
    const double yy = static_cast<double>(2 * r - g.height + 1);
    const double rowSin = yy * g.sine, rowCos = yy * g.cosine;
    for (std::int64_t c = 0; c < g.width; ++c) {
      const std::int64_t sx = (RoundedDifference(columnCos[c], rowSin) + w - 1) / 2;
      const std::int64_t sy = (RoundedDifference(columnSin[c], -rowCos) + h - 1) / 2;
      const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
      map.sourcePixel[r * g.width + c] = static_cast<std::int32_t>(inside ? sx - sy * w : -(h - 1) * w);
    }
  }
}

// The mapping depends only on the source's size and the angle. The rosette
// turns an 80 x 80 tile by the same six angles on every mouse move, so the
// last few mappings of modest size are kept rather than recomputed with
// two extended-precision roundings per pixel each time.
const TurnMap& MappingFor(int w, int h, double angle, const Geometry& g, TurnMap& uncached) {
  constexpr std::size_t kKept = 8;
  constexpr std::int64_t kLargestKept = 256 * 256;
  thread_local std::vector<TurnMap> kept;
  thread_local std::size_t next = 0;
  for (const TurnMap& map : kept) {
    if (map.sourceWidth == w && map.sourceHeight == h && map.angle == angle) return map;
  }
  const bool keep = g.width * g.height <= kLargestKept;
  TurnMap& map = !keep ? uncached : kept.size() < kKept ? kept.emplace_back() : kept[next++ % kKept];
  map.sourceWidth = w;
  map.sourceHeight = h;
  map.angle = angle;
  map.geometry = g;
  BuildTurnMap(map);
  return map;
}

void MapPixels(const RasterImage& source, RasterImage& target, const Geometry& g, double angle) {
  TurnMap uncached;
  const TurnMap& map = MappingFor(source.Width(), source.Height(), angle, g, uncached);
  if (source.Depth() != PixelDepth::Bits32) throw std::logic_error("turns work at 32 bits");
  const std::uint8_t* topRow = PixelRow(source, 0);
  for (std::int64_t r = 0; r < g.height; ++r) {
    std::uint8_t* out = PixelRow(target, static_cast<int>(r));
    const std::int32_t* from = &map.sourcePixel[r * g.width];
    for (std::int64_t c = 0; c < g.width; ++c) std::memcpy(out + 4 * c, topRow + 4 * std::ptrdiff_t{from[c]}, 4);
  }
}

}  // namespace

Direction DirectionTo(Point origin, double x, double y) {
  const double dx = x - origin.x;
  const double dy = y - origin.y;
  const Extended larger = std::max(std::fabs(dx), std::fabs(dy));
  const Extended smaller = std::min(std::fabs(dx), std::fabs(dy));
  Direction d;
  d.distance = static_cast<double>(smaller == 0 ? larger : larger * std::sqrt(1 + (smaller / larger) * (smaller / larger)));
  if (std::fabs(d.distance) >= 1) {
    d.dirY = static_cast<double>(Extended{dy} / d.distance);
    d.dirX = static_cast<double>(Extended{dx} / d.distance);
  }
  return d;
}

TrackedPoint RotateBitmap(RasterImage& source, RasterImage& target, double angle, double x, double y) {
  SetPixelDepth(source, PixelDepth::Bits32);
  const int w = source.Width(), h = source.Height();
  const Geometry g = TurnedGeometry(w, h, angle);
  // The angle is not reduced to one turn: a full turn is carried out too.
  if (source.Empty() || Extended{1} * std::max(w, h) * std::fabs(Extended{angle}) <= 1) {
    AssignImage(target, source);
  } else {
    // The copy the target first becomes is wholly overwritten: only its
    // depth and Transparent flag are taken, not its pixels.
    RasterImage turned;
    SetPixelDepth(turned, PixelDepth::Bits32);
    turned.Recreate(static_cast<int>(g.width), static_cast<int>(g.height));  // every pixel is set below
    turned.SetTransparent(source.Transparent());
    if (!turned.Empty()) MapPixels(source, turned, g, angle);
    AssignImage(target, std::move(turned));
  }
  if (source.Empty()) return {};
  const Direction d = DirectionTo(Point{w / 2, h / 2}, x, y);
  const Extended s = g.sine, c = g.cosine;
  const Extended halfWidth = Extended(g.width) / 2, halfHeight = Extended(g.height) / 2;
  return TrackedPoint{
      static_cast<double>(Round((c * d.dirX - s * d.dirY) * d.distance + halfWidth)),
      static_cast<double>(Round(halfHeight - (s * d.dirX + c * d.dirY) * d.distance)),
  };
}

}  // namespace mosalith
