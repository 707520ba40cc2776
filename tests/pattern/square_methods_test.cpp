// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "pattern/compose.h"
#include "raster/drawing.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;
using testing::ReadsEachEdgeOf;
using testing::ReadsNothingOutside;

// Checks composed patterns pixel by pixel against a small model that works backwards, from a
// pattern pixel to its cell and from there to the cut-out pixel it shows. StateInBlock and
// CapturedPixel supply those two steps, ModelPixel joins them, and ScaledCopy gives the picture
// they read. The tests drive ComposePattern through Composer, whose holders outlive each call, so
// they can also look at the tile a call leaves behind. Later tests cover clamping, the source area
// read, smaller views and requests that give white.
constexpr FieldCount k16 = FieldCount::Sixteen, k36 = FieldCount::ThirtySix;

// A block uses four of these: Captured and HalfTurn in either case, with the two quarter turns or
// the two mirrors as the other pair.
enum class TileState { Captured, Clockwise, HalfTurn, Counterclockwise, MirroredLeftRight, MirroredTopBottom };

// Where pixel (u, v) of a tile in the given state comes from in the captured tile.
std::array<int, 2> CapturedPixel(TileState state, int u, int v) {
  // The mapping runs from the shown pixel back to the captured one, and 79 is the last index of an
  // 80-pixel side. Clockwise at (79, 0) gives (0, 79 - 79) = (0, 0): the captured top-left corner
  // is seen at the top right.
  switch (state) {
    case TileState::Captured: return {u, v};
    case TileState::Clockwise: return {v, 79 - u};
    case TileState::HalfTurn: return {79 - u, 79 - v};
    case TileState::Counterclockwise: return {79 - v, u};
    case TileState::MirroredLeftRight: return {79 - u, v};
    case TileState::MirroredTopBottom: return {u, 79 - v};
  }
  // Each enumerator returns above, so only a value outside the enumeration gets here.
  return {u, v};
}

// The state in the 80 x 80 cell at (left, top) of a 160 x 160 block.
TileState StateInBlock(int method, int left, int top) {
  // Methods 0 and 1 turn the tile, 2 and 3 mirror it. The diagonal cells are the same for both,
  // since a left-right and a top-bottom mirror together make a half turn.
  const bool turns = method <= 1;
  if (left == 0 && top == 0) return TileState::Captured;
  if (left == 80 && top == 80) return TileState::HalfTurn;
  if (left == 80) return turns ? TileState::Clockwise : TileState::MirroredLeftRight;
  return turns ? TileState::Counterclockwise : TileState::MirroredTopBottom;
}

// An independent model of a square pattern: blocks of 160 starting at the
// grid offset, each cell one state of the cut-out of the 480 x 360 copy.
Rgb ModelPixel(const RasterImage& scaled, int method, bool thirtySix, int cutX, int cutY, int x, int y) {
  // The field count decides which methods start their blocks at 80: the even ones with 36 fields,
  // the odd ones with 16. Method 0 with 36 fields therefore shows a half-turned cell at the
  // pattern's top left.
  const bool shifted = thirtySix ? (method == 0 || method == 2) : (method == 1 || method == 3);
  const int offset = shifted ? 80 : 0;
  // Left of or above the offset the difference is negative and % keeps its sign, so 160 is added
  // before the second %. With offset 80, x = 0 gives -80, then 80.
  const int bx = ((x - offset) % 160 + 160) % 160, by = ((y - offset) % 160 + 160) % 160;
  // Integer division rounds down to the cell's corner: bx = 95 gives cell 80 and u = 15.
  const auto [u, v] = CapturedPixel(StateInBlock(method, bx / 80 * 80, by / 80 * 80), bx % 80, by % 80);
  return scaled.PixelAt(cutX + u, cutY + v);
}

// Cut-out positions count in this 480 x 360 copy, not in source pixels, so the model must read
// from it whatever the source's size.
RasterImage ScaledCopy(const RasterImage& source) {
  RasterImage scaled = RasterImage::Sized(480, 360);
  StampScaled(scaled, Rect{0, 0, 480, 360}, source);
  return scaled;
}

// The holders stay with the object between calls, so each Compose after the first meets what the
// previous one left in them.
struct Composer {
  PictureHolder tile{80, 80};
  PictureHolder rosette{160, 160};
  RasterImage Compose(const RasterImage& source, int method, FieldCount fields, int cutX, int cutY, int view) {
    return ComposePattern(PatternRequest{.source = source, .cutX = cutX, .cutY = cutY,
                                         .design = PatternDesign::OfMethod(method, fields), .viewWidth = view,
                                         .viewHeight = view, .tileHolder = tile, .rosetteHolder = rosette});
  }
};

TEST(SquareMethods, EveryPixelFollowsTheBlockModel) {
  struct Case {
    int sourceWidth, sourceHeight, cutX, cutY;
  };
  Composer composer;
  int seed = 0;
  // The largest cut-out position is (400, 280), as 400 + 80 = 480 and 280 + 80 = 360. Only the
  // last source has to be scaled, by 3/4 each way.
  for (const Case& c : {Case{480, 360, 0, 0}, Case{480, 360, 400, 280}, Case{480, 360, 123, 7},
                        Case{640, 480, 200, 100}}) {
    // A new seed for each case gives a different picture, so pixels kept from the case before
    // would show up as a mismatch.
    const RasterImage source = NoiseImage(c.sourceWidth, c.sourceHeight, PixelDepth::Bits24, ++seed);
    const RasterImage scaled = ScaledCopy(source);
    for (int method = 0; method <= 3; ++method) {
      for (const FieldCount fields : {k16, k36}) {
        const int view = PatternViewSize(fields);
        const RasterImage pattern = composer.Compose(source, method, fields, c.cutX, c.cutY, view);
        EXPECT_EQ(FirstMismatch(pattern, view, view,
                                [&](int x, int y) {
                                  return ModelPixel(scaled, method, fields == k36, c.cutX, c.cutY, x, y);
                                }),
                  "")
            << "method " << method << " fields " << (fields == k36 ? 36 : 16) << " source " << c.sourceWidth
            << " cut " << c.cutX << "," << c.cutY;
      }
    }
  }
}

// The cut-out's top-left pixel marks where the captured tile lands; its
// bottom-right pixel marks the half turn's top-left corner.
TEST(SquareMethods, CapturedAndHalfTurnedTilesLandOnTheCellsOfTheGridOffset) {
  struct Case {
    int method;
    FieldCount fields;
    std::vector<int> capturedAt, halfTurnAt;  // the same list for columns and rows
  };
  // Unshifted blocks have captured tiles at multiples of 160 and half turns 80 further on; the
  // shift by 80 swaps the two lists.
  const Case cases[] = {
      {0, k16, {0, 160}, {80, 240}},
      {1, k16, {80, 240}, {0, 160}},
      {0, k36, {80, 240, 400}, {0, 160, 320}},
      {3, k36, {0, 160, 320}, {80, 240, 400}},
      {2, k16, {0, 160}, {80, 240}},
      {3, k16, {80, 240}, {0, 160}},
  };
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 42);
  Composer composer;
  for (const Case& c : cases) {
    const RasterImage pattern = composer.Compose(source, c.method, c.fields, 0, 0, PatternViewSize(c.fields));
    for (int x : c.capturedAt) {
      // Both axes have the same offset, so any column and row of one list meet in a cell of that
      // state. The source already has the scaled size and the cut-out is at (0, 0), so its pixels
      // can be compared directly.
      for (int y : c.capturedAt) EXPECT_EQ(pattern.PixelAt(x, y), source.PixelAt(0, 0)) << c.method << " " << x << "," << y;
    }
    for (int x : c.halfTurnAt) {
      for (int y : c.halfTurnAt) EXPECT_EQ(pattern.PixelAt(x, y), source.PixelAt(79, 79)) << c.method << " " << x << "," << y;
    }
  }
}

TEST(Composer, ComposingTwiceGivesTheSamePatternAndLeavesTheTileTransformed) {
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 44);
  Composer composer;
  for (int method = 0; method <= 5; ++method) {
    const RasterImage first = composer.Compose(source, method, k36, 10, 20, 480);
    EXPECT_EQ(FirstMismatch(composer.Compose(source, method, k36, 10, 20, 480), first), "") << method;
  }
  // The pattern is dropped here; only the tile left in the holder matters.
  composer.Compose(source, 0, k16, 0, 0, 320);
  const RasterImage& tile = composer.tile.Bitmap();
  EXPECT_EQ(tile.Depth(), PixelDepth::Bits32);
  EXPECT_EQ(tile.PixelAt(79, 0), source.PixelAt(0, 0));  // turned 90 degrees clockwise
  composer.Compose(source, 2, k16, 0, 0, 320);
  // The same holder held a 32-bit tile a moment ago, so this also shows that the depth follows the
  // latest method.
  EXPECT_EQ(composer.tile.Bitmap().Depth(), PixelDepth::Bits24);
  EXPECT_EQ(composer.tile.Bitmap().PixelAt(0, 79), source.PixelAt(0, 0));  // mirrored top to bottom
}

// A cut-out outside 0..400 x 0..280 is clamped into it: the pattern and the
// tile are, pixel for pixel, those of the clamped position.
TEST(Composer, CutOutOutsideTheViewIsClampedIntoIt) {
  struct Case {
    int cutX, cutY, clampedX, clampedY;
  };
  // Adding the tile's 80 to kMax would overflow, so these values need the clamp to come before
  // such arithmetic.
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const Case cases[] = {
      {-1, 0, 0, 0},        {0, -1, 0, 0},          {401, 280, 400, 280},   {400, 281, 400, 280},
      {401, -7, 400, 0},    {77, 290, 77, 280},     {-5000, 10000, 0, 280}, {kMin, kMax, 0, 280},
      {kMax, kMin, 400, 0},
  };
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 47);
  // Two composers are needed because the tiles are compared as well; with one, the tile would be
  // compared with itself.
  Composer composer, clamped;
  for (const Case& c : cases) {
    for (int method = 0; method <= 5; ++method) {
      SCOPED_TRACE("method " + std::to_string(method) + " cut " + std::to_string(c.cutX) + "," + std::to_string(c.cutY));
      const RasterImage pattern = composer.Compose(source, method, k36, c.cutX, c.cutY, 480);
      EXPECT_EQ(FirstMismatch(pattern, clamped.Compose(source, method, k36, c.clampedX, c.clampedY, 480)), "");
      EXPECT_EQ(FirstMismatch(composer.tile.Bitmap(), clamped.tile.Bitmap()), "");
    }
  }
}

// The renderer decodes a JPEG only down to SourceAreaOfCutOut: no pixel
// outside it must change the pattern, and its edges must.
TEST(Composer, ReadsTheSourceOnlyUnderTheCutOut) {
  struct Case {
    int width, height, cutX, cutY;
  };
  // The sizes run from a single pixel, stretched over the whole copy, through one pixel off 480 x
  // 360, to long thin strips. The strips also have cut-outs out of range, so the area has to
  // follow the clamped position.
  const Case cases[] = {{1, 1, 0, 0},         {2, 2, 400, 280},    {480, 359, 7, 77},      {480, 360, 0, 0},
                        {480, 360, 400, 280}, {481, 361, 399, 200}, {1000, 700, 123, 77}, {13, 6000, -9, 281},
                        {6000, 13, 450, 0}};
  Composer composer;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", cut-out at " + std::to_string(c.cutX) +
                 "," + std::to_string(c.cutY));
    const Rect area = SourceAreaOfCutOut(c.width, c.height, c.cutX, c.cutY);
    // The area must lie inside the source and hold at least one pixel, or the checks below would
    // mean nothing; a failure ends the test here.
    ASSERT_TRUE(area.left >= 0 && area.top >= 0 && area.right <= c.width && area.bottom <= c.height);
    ASSERT_TRUE(area.left < area.right && area.top < area.bottom);
    const RasterImage source = NoiseImage(c.width, c.height, PixelDepth::Bits24, 48);
    for (const int method : {kSquareTurn, kTriangleMirror, kTriangleTurn}) {
      SCOPED_TRACE("method " + std::to_string(method));
      // Only the picture varies between calls, so a difference in the pattern can come only from
      // the source's pixels or from state left in the holders.
      const auto compose = [&](const RasterImage& s) { return composer.Compose(s, method, k36, c.cutX, c.cutY, 480); };
      EXPECT_EQ(ReadsNothingOutside(compose, source, area), "");
      // The square methods show the whole tile, its edges included.
      if (method == kSquareTurn) {
        EXPECT_EQ(ReadsEachEdgeOf(compose, source, area), "");
      }
    }
  }
}

TEST(Composer, SmallViewShowsTheTopLeftOfTheLargerPattern) {
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 45);
  Composer composer;
  const RasterImage large = composer.Compose(source, 0, k36, 5, 6, 480);
  // The field count stays at 36 while the view shrinks, so the grid offset must come from the
  // field count and not from the view's size.
  EXPECT_EQ(FirstMismatch(composer.Compose(source, 0, k36, 5, 6, 320), 320, 320,
                          [&](int x, int y) { return large.PixelAt(x, y); }),
            "");
}

TEST(Composer, UnknownMethodGroupOrEmptySourceGivesWhite) {
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 46);
  Composer composer;
  const auto white = [](int, int) { return clWhite; };
  // -1 and 6 lie just outside the valid methods 0 to 5.
  for (int method : {-1, 6, 99}) {
    EXPECT_EQ(FirstMismatch(composer.Compose(source, method, k16, 0, 0, 320), 320, 320, white), "");
  }
  // A group is no window method: the composer does not make it.
  const RasterImage group = ComposePattern(PatternRequest{.source = source,
                                                          .design = PatternDesign::OfGroup(WallpaperGroup::P4),
                                                          .tileHolder = composer.tile,
                                                          .rosetteHolder = composer.rosette});
  // The request names no view size or cut-out, so this relies on the defaults of PatternRequest.
  EXPECT_EQ(FirstMismatch(group, 320, 320, white), "");
  for (int method = 0; method <= 5; ++method) {
    // Without a source the pattern still has to fill the 480 x 480 view asked for.
    EXPECT_EQ(FirstMismatch(composer.Compose(RasterImage{}, method, k36, 0, 0, 480), 480, 480, white), "") << method;
  }
}

}  // namespace
}  // namespace mosalith
