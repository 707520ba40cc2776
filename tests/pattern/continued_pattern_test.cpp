// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern continued beyond the view: the view is its top-left part, and
// it repeats with each method's period, which no smaller step does.

#include <gtest/gtest.h>

#include <string>

#include "pattern/compose.h"
#include "pattern/pattern_period.h"
#include "pattern/pattern_unit.h"
#include "tests/support/composer_steps.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::ComposeContinuedPattern;
using testing::FirstMismatch;
using testing::NoiseImage;

constexpr FieldCount k16 = FieldCount::Sixteen, k36 = FieldCount::ThirtySix;

struct Composer {
  PictureHolder tile{80, 80};
  PictureHolder rosette{160, 160};
  PatternRequest Request(const RasterImage& source, int method, FieldCount fields) {
    const int view = PatternViewSize(fields);
    return PatternRequest{.source = source, .cutX = 157, .cutY = 93, .design = PatternDesign::OfMethod(method, fields),
                          .viewWidth = view, .viewHeight = view, .tileHolder = tile, .rosetteHolder = rosette};
  }
};

// The first column step p below the period (or row step, when down) for
// which the pattern differs from itself shifted by p, for every p; "" when
// each smaller step finds a difference.
std::string SmallerPeriod(const RasterImage& pattern, int period, bool down) {
  // A period of 1 leaves no smaller step to try, so the result is "" without a pixel being
  // compared.
  for (int p = 1; p < period; ++p) {
    bool differs = false;
    // Only pixels whose shifted partner still lies inside are compared: at width 1013 and p = 100,
    // x runs from 0 to 912. A step as large as the pattern would compare nothing and count as a
    // repeat, so the pattern must be larger than the period tested.
    for (int y = 0; y + (down ? p : 0) < pattern.Height() && !differs; ++y) {
      for (int x = 0; x + (down ? 0 : p) < pattern.Width() && !differs; ++x) {
        differs = pattern.PixelAt(x, y) != pattern.PixelAt(x + (down ? 0 : p), y + (down ? p : 0));
      }
    }
    // No difference at step p means a smaller period. A pattern of one colour, for example, is
    // reported at p = 1.
    if (!differs) return (down ? "repeats every " : "repeats across every ") + std::to_string(p);
  }
  return "";
}

TEST(ContinuedPattern, IsTheViewContinuedByItsMinimalPeriod) {
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 11);
  Composer composer;
  for (int method = kSquareTurn; method <= kTriangleTurn; ++method) {
    for (const FieldCount fields : {k16, k36}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", " + (fields == k36 ? "36" : "16") +
                   " fields");
      const RasterImage view = ComposePattern(composer.Request(source, method, fields));
      // Not square and wider than twice the largest period, so that every
      // smaller step has room to show a difference.
      const RasterImage continued = ComposeContinuedPattern(composer.Request(source, method, fields), 1013, 777);
      ASSERT_EQ(continued.Width(), 1013);
      ASSERT_EQ(continued.Height(), 777);
      EXPECT_EQ(FirstMismatch(view, view.Width(), view.Height(), [&](int x, int y) { return continued.PixelAt(x, y); }),
                "");
      const PatternPeriod period = PeriodOfPattern(method);
      ASSERT_LE(period.width, view.Width());
      ASSERT_LE(period.height, view.Height());
      EXPECT_EQ(FirstMismatch(continued, continued.Width(), continued.Height(),
                              [&](int x, int y) { return view.PixelAt(x % period.width, y % period.height); }),
                "");
      EXPECT_EQ(SmallerPeriod(continued, period.width, false), "");
      EXPECT_EQ(SmallerPeriod(continued, period.height, true), "");
    }
  }
}

TEST(ContinuedPattern, SmallerTargetsAreItsTopLeftPart) {
  const RasterImage source = NoiseImage(300, 200, PixelDepth::Bits24, 12);
  Composer composer;
  struct Size {
    int width, height;
  };
  for (const int method : {kSquareMirror, kTriangleMirror, kTriangleTurn}) {
    const RasterImage whole = ComposeContinuedPattern(composer.Request(source, method, k36), 600, 600);
    for (const Size size : {Size{1, 1}, Size{1, 600}, Size{479, 13}, Size{600, 481}}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(size.width) + " x " +
                   std::to_string(size.height));
      const RasterImage part = ComposeContinuedPattern(composer.Request(source, method, k36), size.width, size.height);
      EXPECT_EQ(FirstMismatch(part, size.width, size.height, [&](int x, int y) { return whole.PixelAt(x, y); }), "");
    }
  }
}

// What the export and the renderer write from: each method's unit repeated
// is the continued pattern; a group's tile is the picture's own pixels when
// the picture is 480 x 360 times the scale.
TEST(ContinuedPattern, RepeatUnitsGiveThePatternOfEachDesign) {
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 14);
  Composer composer;
  for (int method = kSquareTurn; method <= kTriangleTurn; ++method) {
    for (const FieldCount fields : {k16, k36}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", " + (fields == k36 ? "36" : "16") +
                   " fields");
      const RasterImage unit = RepeatUnit(PatternDesign::OfMethod(method, fields), source, 157, 93);
      const RasterImage continued = ComposeContinuedPattern(composer.Request(source, method, fields), 701, 503);
      EXPECT_EQ(FirstMismatch(continued, 701, 503,
                              [&](int x, int y) { return unit.PixelAt(x % unit.Width(), y % unit.Height()); }),
                "");
    }
  }
  const RasterImage large = NoiseImage(480 * 3, 360 * 3, PixelDepth::Bits24, 15);
  const RasterImage tile = DesignTile(PatternDesign::OfGroup(WallpaperGroup::P1, 3), large, 157, 93);
  EXPECT_EQ(FirstMismatch(tile, 240, 240, [&](int x, int y) { return large.PixelAt(3 * 157 + x, 3 * 93 + y); }), "");
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    SCOPED_TRACE(std::string(info.name));
    const RasterImage unit = RepeatUnit(PatternDesign::OfGroup(info.group, 3), large, 157, 93);
    EXPECT_EQ(FirstMismatch(unit, BuildRepeatUnit(info.group, tile)), "");
  }
}

TEST(ContinuedPattern, UnknownMethodIsWhite) {
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 13);
  Composer composer;
  const RasterImage continued = ComposeContinuedPattern(composer.Request(source, 6, k16), 700, 500);
  EXPECT_EQ(FirstMismatch(continued, 700, 500, [](int, int) { return clWhite; }), "");
  EXPECT_EQ(PeriodOfPattern(6).width, 1);
  EXPECT_EQ(PeriodOfPattern(6).height, 1);
}

}  // namespace
}  // namespace mosalith
