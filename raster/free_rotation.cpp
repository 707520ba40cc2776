#include "free_rotation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mosalith {
namespace {

using Extended = long double;  // the 64-bit significand of x87 on x86-64
static_assert(sizeof(Extended) > sizeof(double), "extended precision is needed for exact turns");

// Rounds to the nearest whole number, halves to the even neighbour (the
// default rounding mode, which nothing in the program changes).
std::int64_t Round(Extended v) { return static_cast<std::int64_t>(std::nearbyintl(v)); }

// a - b in extended precision, rounded to a whole number. The products that
// come in are exact doubles (a float times a small whole number), so when
// their double difference is exact (the error term of Knuth's two-sum is
// zero) it equals the extended one, and the slow x87 path is skipped.
std::int64_t RoundedDifference(double a, double b) {
  const double s = a - b;
  const double bv = s - a;
  const double av = s - bv;
  if ((a - av) + (-b - bv) == 0.0) {
    constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to a whole number, ties to even
    if (std::fabs(s) < 1e15) return static_cast<std::int64_t>((s + kShift) - kShift);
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

// Fills the target backwards from each target pixel: its doubled offset from
// the target's centre, turned by the angle and moved to the source's doubled
// centre, halved toward zero, names the source pixel it takes.
void MapPixels(const RasterImage& source, RasterImage& target, const Geometry& g) {
  const std::int64_t w = source.Width(), h = source.Height();
  std::uint8_t fill[4];
  std::memcpy(fill, PixelRow(source, static_cast<int>(h - 1)), 4);
  std::vector<double> columnCos(g.width), columnSin(g.width);
  for (std::int64_t c = 0; c < g.width; ++c) {
    const double xx = static_cast<double>(2 * c - g.width + 1);
    columnCos[c] = xx * g.cosine;  // exact: a float times a number below 2^29
    columnSin[c] = xx * g.sine;
  }
  for (std::int64_t r = g.height - 1; r >= 0; --r) {
    const double yy = static_cast<double>(2 * r - g.height + 1);
    const double rowSin = yy * g.sine, rowCos = yy * g.cosine;
    std::uint8_t* out = PixelRow(target, static_cast<int>(r));
    for (std::int64_t c = g.width - 1; c >= 0; --c) {
      const std::int64_t sx = (RoundedDifference(columnCos[c], rowSin) + w - 1) / 2;
      const std::int64_t sy = (RoundedDifference(columnSin[c], -rowCos) + h - 1) / 2;
      const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
      std::memcpy(out + 4 * c, inside ? PixelRow(source, static_cast<int>(sy)) + 4 * sx : fill, 4);
    }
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
  AssignImage(target, source);
  if (source.Empty()) return {};
  const int w = source.Width(), h = source.Height();
  const Geometry g = TurnedGeometry(w, h, angle);
  // The angle is not reduced to one turn: a full turn is carried out too.
  if (Extended{1} * std::max(w, h) * std::fabs(Extended{angle}) > 1) {
    target.SetWidth(static_cast<int>(g.width));
    target.SetHeight(static_cast<int>(g.height));
    if (!target.Empty()) MapPixels(source, target, g);
  }
  const Direction d = DirectionTo(Point{w / 2, h / 2}, x, y);
  const Extended s = g.sine, c = g.cosine;
  const Extended halfWidth = Extended(g.width) / 2, halfHeight = Extended(g.height) / 2;
  return TrackedPoint{
      static_cast<double>(Round((c * d.dirX - s * d.dirY) * d.distance + halfWidth)),
      static_cast<double>(Round(halfHeight - (s * d.dirX + c * d.dirY) * d.distance)),
  };
}

}  // namespace mosalith
