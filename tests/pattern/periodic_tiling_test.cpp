// SPDX-License-Identifier: GPL-3.0-or-later
// The composer against its steps made one at a time: every pixel of the
// pattern and of the tile and rosette left behind must agree, for the
// views the window uses and for views that reach beyond the stamped lattice.

#include <gtest/gtest.h>

#include "pattern/compose.h"
#include "tests/support/composer_steps.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;

enum class ComposeWay { Quick, StepByStep };

constexpr FieldCount k16 = FieldCount::Sixteen, k36 = FieldCount::ThirtySix;

struct Composed {
  RasterImage pattern;
  RasterImage tile;
  RasterImage rosette;
};

Composed Compose(const RasterImage& source, int method, FieldCount fields, int width, int height, ComposeWay way,
                 int cutX = 123, int cutY = 45) {
  PictureHolder tile(80, 80), rosette(160, 160);
  const PatternRequest request{.source = source, .cutX = cutX, .cutY = cutY,
                               .design = PatternDesign::OfMethod(method, fields), .viewWidth = width,
                               .viewHeight = height, .tileHolder = tile, .rosetteHolder = rosette};
  Composed run{way == ComposeWay::Quick ? ComposePattern(request) : testing::ComposeStepByStep(request), {}, {}};
  AssignImage(run.tile, tile.Bitmap());
  AssignImage(run.rosette, rosette.Bitmap());
  return run;
}

void ExpectSameRuns(const Composed& quick, const Composed& stepwise, const std::string& where) {
  EXPECT_EQ(FirstMismatch(quick.pattern, stepwise.pattern), "") << where;
  EXPECT_EQ(FirstMismatch(quick.tile, stepwise.tile), "") << where;
  EXPECT_EQ(quick.tile.Depth(), stepwise.tile.Depth()) << where;
  EXPECT_EQ(FirstMismatch(quick.rosette, stepwise.rosette), "") << where;
}

TEST(QuickComposing, EqualsStepByStepForEveryMethodAndViewSize) {
  struct View {
    int width, height;
  };
  // The window's two sizes, the other size for each field count, views
  // wider or taller than any lattice, and shapes that are not square.
  const View views[] = {{320, 320}, {480, 480}, {700, 650}, {300, 200}, {200, 300}, {1, 1}, {0, 5}};
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 77);
  for (int method = 0; method <= 6; ++method) {
    for (const FieldCount fields : {k16, k36}) {
      for (const View& view : views) {
        ExpectSameRuns(Compose(source, method, fields, view.width, view.height, ComposeWay::Quick),
                       Compose(source, method, fields, view.width, view.height, ComposeWay::StepByStep),
                       "method " + std::to_string(method) + " fields " + (fields == k36 ? "36" : "16") + " view " +
                           std::to_string(view.width) + "x" + std::to_string(view.height));
      }
    }
  }
}

// White picture pixels are left out of the rosette's turned copies like
// the mask's white, so the copy below shows through: a source with white
// specks and white patches tries every place where copies overlap.
TEST(QuickComposing, WhitePicturePixelsLetTheCopyBelowShowThrough) {
  for (std::uint32_t seed : {5u, 6u, 7u}) {
    RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, seed);
    for (int y = 0; y < 360; ++y) {
      std::uint8_t* row = PixelRow(source, y);
      for (int x = 0; x < 480; ++x) {
        if ((x * 7 + y * 13 + static_cast<int>(seed)) % 5 == 0 || (x / 9 + y / 11) % 4 == 0) std::fill_n(row + 3 * x, 3, 0xFF);
      }
    }
    for (auto [cutX, cutY] : {std::pair{0, 0}, std::pair{123, 45}, std::pair{400, 280}}) {
      for (int method : {kTriangleMirror, kTriangleTurn}) {
        ExpectSameRuns(Compose(source, method, k36, 480, 480, ComposeWay::Quick, cutX, cutY),
                       Compose(source, method, k36, 480, 480, ComposeWay::StepByStep, cutX, cutY),
                       "seed " + std::to_string(seed) + " method " + std::to_string(method));
      }
    }
  }
}

// An empty source leaves everything white on both ways.
TEST(QuickComposing, EmptySourceGivesWhiteOnBothWays) {
  const RasterImage empty;
  for (int method = 0; method <= 5; ++method) {
    for (ComposeWay way : {ComposeWay::Quick, ComposeWay::StepByStep}) {
      const Composed run = Compose(empty, method, k36, 480, 480, way);
      EXPECT_EQ(FirstMismatch(run.pattern, 480, 480, [](int, int) { return clWhite; }), "") << method;
    }
  }
}

}  // namespace
}  // namespace mosalith
