// The periodic tilings against the stamp-by-stamp ones: every pixel of the
// pattern and the tile left behind must agree, for the views the window
// uses and for views that reach beyond the stamped lattice.

#include <gtest/gtest.h>

#include "pattern/composer_context.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using detail::ComposeWithTiling;
using detail::Tiling;
using testing::FirstMismatch;
using testing::NoiseImage;

struct Composed {
  RasterImage pattern;
  RasterImage tile;
};

Composed Compose(const RasterImage& source, int method, int fieldCount, int width, int height, Tiling tiling) {
  PictureHolder tile(80, 80), rosette(160, 160);
  Composed run{ComposeWithTiling(PatternRequest{.source = source, .cutX = 123, .cutY = 45, .method = method,
                                           .fieldCount = fieldCount, .viewWidth = width, .viewHeight = height,
                                           .tileHolder = tile, .rosetteHolder = rosette},
                            tiling),
          {}};
  AssignImage(run.tile, tile.Bitmap());
  return run;
}

TEST(PeriodicTiling, EqualsStampByStampForEveryMethodAndViewSize) {
  struct View {
    int width, height;
  };
  // The window's two sizes, the other size for each field count, views
  // wider or taller than any lattice, and shapes that are not square.
  const View views[] = {{320, 320}, {480, 480}, {700, 650}, {300, 200}, {200, 300}, {1, 1}, {0, 5}};
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 77);
  for (int method = 0; method <= 6; ++method) {
    for (int fieldCount : {0, 1}) {
      for (const View& view : views) {
        const Composed periodic = Compose(source, method, fieldCount, view.width, view.height, Tiling::Periodic);
        const Composed stamped = Compose(source, method, fieldCount, view.width, view.height, Tiling::StampByStamp);
        const std::string where = "method " + std::to_string(method) + " fields " + std::to_string(fieldCount) +
                                  " view " + std::to_string(view.width) + "x" + std::to_string(view.height);
        EXPECT_EQ(FirstMismatch(periodic.pattern, stamped.pattern), "") << where;
        EXPECT_EQ(FirstMismatch(periodic.tile, stamped.tile), "") << where;
        EXPECT_EQ(periodic.tile.Depth(), stamped.tile.Depth()) << where;
      }
    }
  }
}

// A white tile part that the periodic cell wraps must stay white: an empty
// source leaves everything white on both ways.
TEST(PeriodicTiling, EmptySourceGivesWhiteOnBothWays) {
  const RasterImage empty;
  for (int method = 0; method <= 5; ++method) {
    for (Tiling tiling : {Tiling::Periodic, Tiling::StampByStamp}) {
      const Composed run = Compose(empty, method, 1, 480, 480, tiling);
      EXPECT_EQ(FirstMismatch(run.pattern, 480, 480, [](int, int) { return clWhite; }), "") << method;
    }
  }
}

}  // namespace
}  // namespace mosalith
