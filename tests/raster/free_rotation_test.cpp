// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/free_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;

// The mapping written out plainly, every operation in extended precision:
// the reference for the fast path of the turn.
struct ReferenceTurn {
  // Both are worked out in extended precision, then rounded to float and widened again. The
  // rounding matters: the cosine of 60 degrees becomes exactly 0.5.
  long double s, c;
  // These must stay declared after s and c, because members are initialised in the order of
  // declaration and the sizes read both. Each product is rounded before the sum: 80 x 80 at 60
  // degrees gives 69 + 40 = 109.
  std::int64_t width, height;
  ReferenceTurn(int w, int h, double angle)
      : s(static_cast<float>(std::sin(static_cast<long double>(angle)))),
        c(static_cast<float>(std::cos(static_cast<long double>(angle)))),
        width(std::llabs(std::llrint(h * s)) + std::llabs(std::llrint(w * c))),
        height(std::llabs(std::llrint(w * s)) + std::llabs(std::llrint(h * c))) {}
  // The source pixel for target pixel (c, r), or {-1, -1} for the fill.
  std::pair<std::int64_t, std::int64_t> Source(int w, int h, std::int64_t col, std::int64_t row) const {
    // Twice the distance of the pixel's centre from the picture's centre, which keeps it a whole
    // number for odd and even sizes alike.
    const long double xx = 2 * col - width + 1, yy = 2 * row - height + 1;
    // Integer division cuts towards zero, so a numerator of -1 still yields column 0. Rounding
    // down instead would turn that edge band into fill.
    const std::int64_t sx = (std::llrint(xx * c - yy * s) + w - 1) / 2;
    const std::int64_t sy = (std::llrint(xx * s + yy * c) + h - 1) / 2;
    if (sx < 0 || sx >= w || sy < 0 || sy >= h) return {-1, -1};
    return {sx, sy};
  }
};

// Multiplies and divides in extended precision and rounds to double once, at the end.
double Degrees(int k) { return static_cast<double>(k * std::numbers::pi_v<long double> / 180); }

TEST(RotateBitmap, TheSixRosetteTurnsOfTheTile) {
  struct Case {
    int degrees, size;
    double outX, outY;
  };
  for (const Case& c : {Case{0, 80, 40, 40}, Case{60, 109, 54, 54}, Case{120, 109, 54, 54}, Case{180, 80, 40, 40},
                        Case{240, 109, 54, 54}, Case{300, 109, 54, 54}}) {
    RasterImage source = NoiseImage(80, 80, PixelDepth::Device, c.degrees);
    RasterImage target;
    // Returns where the given point of the source lies in the target. At 60 degrees the centre
    // falls on 54.5, which rounds to the even 54.
    const TrackedPoint out = RotateBitmap(source, target, Degrees(c.degrees), 40, 40);
    EXPECT_EQ(target.Width(), c.size) << c.degrees;
    EXPECT_EQ(target.Height(), c.size) << c.degrees;
    EXPECT_EQ(out.x, c.outX) << c.degrees;
    EXPECT_EQ(out.y, c.outY) << c.degrees;
    // The source was made at device depth: the turn converts the caller's own image, which is why
    // it can't be const.
    EXPECT_EQ(source.Depth(), PixelDepth::Bits32);
    EXPECT_EQ(target.Depth(), PixelDepth::Bits32);
  }
}

TEST(RotateBitmap, EveryPixelMatchesThePlainExtendedPrecisionMapping) {
  // 720 checks an angle beyond a full turn; the quarter and half turns check sines and cosines
  // that are nearly, but not exactly, zero.
  for (int degrees : {1, 45, 60, 90, 120, 180, 240, 300, 359, 720}) {
    for (auto [w, h] : {std::pair{80, 80}, std::pair{100, 50}, std::pair{7, 13}}) {
      RasterImage source = NoiseImage(w, h, PixelDepth::Bits24, degrees + w);
      RasterImage target;
      RotateBitmap(source, target, Degrees(degrees), w / 2, h / 2);
      const ReferenceTurn turn(w, h, Degrees(degrees));
      // Target pixels with no source pixel take the colour of the source's bottom-left one.
      const Rgb fill = source.PixelAt(0, h - 1);
      EXPECT_EQ(FirstMismatch(target, static_cast<int>(turn.width), static_cast<int>(turn.height),
                              [&](int x, int y) {
                                const auto [sx, sy] = turn.Source(w, h, x, y);
                                return sx < 0 ? fill : source.PixelAt(static_cast<int>(sx), static_cast<int>(sy));
                              }),
                "")
          << degrees << " degrees, " << w << "x" << h;
    }
  }
}

TEST(RotateBitmap, SixtyDegreesTakesTheCentreAndTheEdgeBandAndFills5400Pixels) {
  // No bitmap is turned here: this pins the reference itself to worked numbers, so that it can't
  // drift along with the code it checks.
  const ReferenceTurn turn(80, 80, Degrees(60));
  EXPECT_EQ(turn.Source(80, 80, 54, 54), (std::pair<std::int64_t, std::int64_t>{39, 39}));
  EXPECT_EQ(turn.Source(80, 80, 0, 0).first, -1);  // maps to (59, -34): fill
  EXPECT_EQ(turn.Source(80, 80, 2, 70), (std::pair<std::int64_t, std::int64_t>{0, 2}));  // numerator -1 halves to 0
  int covered = 0;
  for (int r = 0; r < 109; ++r) {
    for (int c = 0; c < 109; ++c) covered += turn.Source(80, 80, c, r).first >= 0;
  }
  // Of 109 * 109 = 11881 target pixels, the other 5400 are fill.
  EXPECT_EQ(covered, 6481);
}

TEST(RotateBitmap, HalfAndQuarterTurnsAreExact) {
  RasterImage tile = NoiseImage(80, 80, PixelDepth::Bits32, 9);
  RasterImage target;
  RotateBitmap(tile, target, Degrees(180), 40, 40);
  EXPECT_EQ(FirstMismatch(target, 80, 80, [&](int x, int y) { return tile.PixelAt(79 - x, 79 - y); }), "");

  RasterImage wide = NoiseImage(100, 50, PixelDepth::Bits24, 10);
  const TrackedPoint centre = RotateBitmap(wide, target, std::numbers::pi / 2, 50, 25);
  // The target's top-left pixel comes from (99, 0), the top-right of the source, so a positive
  // angle turns the picture anticlockwise.
  EXPECT_EQ(FirstMismatch(target, 50, 100, [&](int x, int y) { return wide.PixelAt(99 - y, x); }), "");
  EXPECT_EQ(centre.x, 25);
  EXPECT_EQ(centre.y, 50);

  // The target still holds the 50 x 100 result, so this also shows that it gets a new size with
  // each turn.
  const TrackedPoint diagonal = RotateBitmap(tile, target, std::numbers::pi / 4, 40, 40);
  EXPECT_EQ(target.Width(), 114);
  EXPECT_EQ(target.Height(), 114);
  EXPECT_EQ(diagonal.x, 57);
  EXPECT_EQ(diagonal.y, 57);
}

// The tracked point written out plainly in extended precision: its distance
// and direction from the source's centre (W div 2, H div 2), turned by the
// angle and measured from the centre of the turned size (a half-pixel when
// that size is odd).
TrackedPoint ReferenceTrackedPoint(int w, int h, double angle, double x, double y) {
  // Supplies the same rounded sine, cosine and turned size as the pixel mapping uses.
  const ReferenceTurn turn(w, h, angle);
  const Direction d = DirectionTo(Point{w / 2, h / 2}, x, y);
  const long double dirX = d.dirX, dirY = d.dirY, distance = d.distance;
  return TrackedPoint{
      static_cast<double>(std::llrint((turn.c * dirX - turn.s * dirY) * distance + turn.width / 2.0L)),
      static_cast<double>(std::llrint(turn.height / 2.0L - (turn.s * dirX + turn.c * dirY) * distance)),
  };
}

TEST(RotateBitmap, TrackedPointAwayFromTheCentreAndOnOddSizesMatchesTheReference) {
  const std::pair<int, int> sizes[] = {{80, 80}, {7, 13}, {81, 79}, {100, 50}, {1, 1}, {2, 3}};
  const double angles[] = {0,           0.01,        Degrees(1),   Degrees(45),  Degrees(60), Degrees(90),
                           Degrees(120), Degrees(180), Degrees(240), Degrees(300), Degrees(359)};
  for (const auto& [w, h] : sizes) {
    // The centre, corners, points under a pixel from the centre, and points outside the picture.
    const std::pair<double, double> points[] = {{w / 2, h / 2},      {0, 0},
                                                {w - 1, h - 1},      {w - 1, 0},
                                                {w / 2 + 0.3, h / 2}, {w / 2 - 0.75, h / 2 + 0.5},
                                                {-10.5, 3.25},       {w + 7.0, h * 1.5}};
    for (double angle : angles) {
      for (const auto& [x, y] : points) {
        // Made anew for each call, because a turn changes the depth of its source.
        RasterImage source = NoiseImage(w, h, PixelDepth::Bits24, 30);
        RasterImage target;
        const TrackedPoint got = RotateBitmap(source, target, angle, x, y);
        const TrackedPoint want = ReferenceTrackedPoint(w, h, angle, x, y);
        // Exact comparison is right here, as the reference is rounded to whole numbers.
        EXPECT_EQ(got.x, want.x) << w << "x" << h << " angle " << angle << " point " << x << "," << y;
        EXPECT_EQ(got.y, want.y) << w << "x" << h << " angle " << angle << " point " << x << "," << y;
      }
    }
  }
}

// 80 * 0.0125 is exactly 1 in double precision but just above 1 in extended
// precision, which decides whether the tiny turn is carried out.
TEST(RotateBitmap, TurnTestUsesTheUnreducedAngleInExtendedPrecision) {
  struct Case {
    double angle;
    bool turned;
    int size;
  };
  // The side times the angle has to exceed 1: 80 * 0.012 = 0.96 leaves the tile as it is and 80 *
  // 0.013 = 1.04 turns it. A full turn counts by its unreduced angle, so it is carried out too.
  for (const Case& c : {Case{0.012, false, 80}, Case{0.0125, true, 81}, Case{0.013, true, 81}, Case{0.01, false, 80},
                        Case{2 * std::numbers::pi, true, 80}}) {
    RasterImage tile = NoiseImage(80, 80, PixelDepth::Bits32, 11);
    RasterImage target;
    const TrackedPoint centre = RotateBitmap(tile, target, c.angle, 40, 40);
    EXPECT_EQ(target.Width(), c.size) << c.angle;
    if (!c.turned) {
      // The picture keeps its 80 pixels, yet its tracked point is measured from the turned size, 1
      // + 80 = 81 for an angle of 0.012.
      EXPECT_EQ(FirstMismatch(target, tile), "") << c.angle;
      EXPECT_EQ(centre.x, 40) << c.angle;  // rnd(81 / 2) = 40: halves go to even
      EXPECT_EQ(centre.y, 40) << c.angle;
    }
  }
  RasterImage tile = NoiseImage(80, 80, PixelDepth::Bits32, 12);
  RasterImage target;
  RotateBitmap(tile, target, 2 * std::numbers::pi, 40, 40);
  EXPECT_EQ(FirstMismatch(target, tile), "");  // a full turn maps every pixel to itself
}

TEST(RotateBitmap, TargetTakesTheSourceTransparency) {
  // Angle 0 leaves the picture unturned and 0.5 turns it, so the flag is checked on both ways
  // through.
  for (double angle : {0.0, 0.5}) {
    for (bool transparent : {false, true}) {
      RasterImage source = NoiseImage(10, 10, PixelDepth::Bits24, 13);
      source.SetTransparent(transparent);
      RasterImage target;
      RotateBitmap(source, target, angle, 5, 5);
      EXPECT_EQ(target.Transparent(), transparent);
    }
  }
}

TEST(DirectionTo, UnitDirectionAndDistance) {
  struct Case {
    Point origin;
    double x, y, dirY, dirX, distance;
  };
  // Below a distance of 1 the direction is fixed at dirX = 1, dirY = 0 while the distance is kept:
  // (0.5, 0.5) gives 0.707 and that direction, not the diagonal. It also settles the case of
  // distance 0, which has no direction of its own.
  for (const Case& c : {Case{{40, 40}, 40, 40, 0, 1, 0}, Case{{0, 0}, 3, 4, 0.8, 0.6, 5},
                        Case{{0, 0}, 0.5, 0.5, 0, 1, std::sqrt(0.5)}, Case{{0, 0}, 1, 0, 0, 1, 1},
                        Case{{10, 10}, 10, 7, -1, 0, 3}}) {
    const Direction d = DirectionTo(c.origin, c.x, c.y);
    EXPECT_DOUBLE_EQ(d.dirY, c.dirY);
    EXPECT_DOUBLE_EQ(d.dirX, c.dirX);
    EXPECT_DOUBLE_EQ(d.distance, c.distance);
  }
}

}  // namespace
}  // namespace mosalith
