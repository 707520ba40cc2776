// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/tile_transforms.h"

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"
#include "tests/support/quarter_turn_and_mirror.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::MirrorRows;
using testing::NoiseImage;
using testing::RotateQuarter;

// RotateQuarter and MirrorRows first: the turns one at a time, which the
// one-pass orientations below are held to.

TEST(RotateQuarter, TurnsClockwiseAndLeaves32Bits) {
  // a b c / d e f becomes d a / e b / f c.
  for (PixelDepth depth : {PixelDepth::Device, PixelDepth::Bits24, PixelDepth::Bits32}) {
    // The image is wider than it is high, so a turn that kept the old width and height would show.
    const RasterImage original = NoiseImage(3, 2, depth, 1);
    RasterImage image;
    AssignImage(image, original);
    // Set beforehand so that the check below proves the turn clears the flag, not just that a new
    // image starts without it.
    image.SetTransparent(true);
    RotateQuarter(image);
    EXPECT_EQ(image.Depth(), PixelDepth::Bits32);
    EXPECT_FALSE(image.Transparent());
    // The result is 2 wide and 3 high. Its pixel (0, 0) comes from (0, 1) of the original, the d
    // of the sketch above, and (1, 2) comes from (2, 0), the c.
    EXPECT_EQ(FirstMismatch(image, 2, 3, [&](int x, int y) { return original.PixelAt(y, 1 - x); }), "");
  }
}

// A turn of w x h gives h x w, with pixel (x, y) taken from (y, h - 1 - x). For 7x13 the result is
// 13x7 and its top-left pixel was the original's bottom-left, (0, 12).
TEST(RotateQuarter, MapsEveryPixelOfOddAndEvenSizes) {
  for (auto [w, h] : {std::pair{80, 80}, std::pair{81, 80}, std::pair{7, 13}, std::pair{1, 1}}) {
    const RasterImage original = NoiseImage(w, h, PixelDepth::Bits24, w * 100 + h);
    RasterImage image;
    AssignImage(image, original);
    RotateQuarter(image);
    EXPECT_EQ(FirstMismatch(image, h, w, [&](int x, int y) { return original.PixelAt(y, h - 1 - x); }), "")
        << w << "x" << h;
    // The second turn starts from the h x w image, so the size is w x h again and both coordinates
    // run backwards.
    RotateQuarter(image);
    EXPECT_EQ(FirstMismatch(image, w, h, [&](int x, int y) { return original.PixelAt(w - 1 - x, h - 1 - y); }), "");
    // Turns three and four complete the circle, which must lose no pixel and no colour.
    RotateQuarter(image);
    RotateQuarter(image);
    EXPECT_EQ(FirstMismatch(image, original), "");
  }
}

TEST(RotateQuarter, EmptyStaysEmpty) {
  RasterImage image;
  RotateQuarter(image);
  EXPECT_TRUE(image.Empty());
}

TEST(MirrorRows, ReversesEachRowAndTwiceGivesTheStart) {
  // With an odd width the middle column maps to itself: x = 1 reads 2 - 1 = 1.
  const RasterImage original = NoiseImage(3, 2, PixelDepth::Bits24, 2);
  RasterImage image;
  AssignImage(image, original);
  MirrorRows(image);
  EXPECT_EQ(image.Depth(), PixelDepth::Bits24);
  EXPECT_EQ(FirstMismatch(image, 3, 2, [&](int x, int y) { return original.PixelAt(2 - x, y); }), "");
  MirrorRows(image);
  EXPECT_EQ(FirstMismatch(image, original), "");
}

TEST(MirrorRows, LeavesTheFillBytesOfEachRowAlone) {
  RasterImage image = NoiseImage(81, 5, PixelDepth::Bits24, 3);
  // 81 pixels of 3 bytes are 243, padded to 244, so index 243 is the row's single fill byte. The
  // writes below rely on that, hence ASSERT.
  ASSERT_EQ(image.Stride(), 244);
  // A different value in each row, 0xA0 to 0xA4, also shows a fill byte carried over from another
  // row.
  for (int y = 0; y < 5; ++y) PixelRow(image, y)[243] = static_cast<std::uint8_t>(0xA0 + y);
  MirrorRows(image);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(PixelRow(image, y)[243], 0xA0 + y);
}

TEST(MirrorRows, HalfTurnThenMirrorFlipsTopToBottom) {
  const RasterImage original = NoiseImage(80, 80, PixelDepth::Bits24, 4);
  RasterImage image;
  AssignImage(image, original);
  RotateQuarter(image);
  RotateQuarter(image);
  // RotateQuarter leaves 32 bits and MirrorRows throws on that depth, so the image has to go back
  // to 24 first.
  SetPixelDepth(image, PixelDepth::Bits24);
  MirrorRows(image);
  // The half turn reads (79 - x, 79 - y); the mirror turns x back and leaves only y reversed.
  EXPECT_EQ(FirstMismatch(image, 80, 80, [&](int x, int y) { return original.PixelAt(x, 79 - y); }), "");
}

TEST(MirrorRows, RefusesOtherDepths) {
  RasterImage image = NoiseImage(4, 4, PixelDepth::Bits32, 5);
  EXPECT_THROW(MirrorRows(image), std::logic_error);
}

// Each orientation against the same state reached by RotateQuarter and
// MirrorRows, written at an offset into a larger image whose other pixels
// stay as they were.
TEST(CopyOriented, EqualsTheTurnsAndMirrorsItStandsFor) {
  struct Case {
    Orientation orientation;
    int quarterTurns;
    bool mirrorAfter;
  };
  // RotateQuarter goes clockwise only, so the counterclockwise turn is three of its steps.
  const Case cases[] = {{kAsCaptured, 0, false},          {kTurnedClockwise, 1, false},
                        {kTurnedHalf, 2, false},          {kTurnedCounterclockwise, 3, false},
                        {kMirroredLeftRight, 0, true},    {kMirroredTopBottom, 2, true}};
  for (int side : {80, 7, 1}) {
    for (PixelDepth depth : {PixelDepth::Device, PixelDepth::Bits32}) {
      const RasterImage original = NoiseImage(side, side, depth, static_cast<std::uint32_t>(side));
      // With the copy placed at (4, 2), this size leaves 4 columns free on the left, 1 on the
      // right, 2 rows above and 1 below, so a write one pixel past any side is noticed.
      const RasterImage background = NoiseImage(side + 5, side + 3, PixelDepth::Device, 9);
      for (const Case& c : cases) {
        RasterImage expected;
        AssignImage(expected, original);
        SetPixelDepth(expected, PixelDepth::Bits24);
        for (int k = 0; k < c.quarterTurns; ++k) RotateQuarter(expected);
        // Needed after any turn, since the mirror step takes 24 bits; with no turns the depth is
        // already right.
        SetPixelDepth(expected, PixelDepth::Bits24);
        if (c.mirrorAfter) MirrorRows(expected);
        RasterImage target;
        AssignImage(target, background);
        CopyOriented(original, c.orientation, target, 4, 2);
        const auto inside = [&](int x, int y) { return x >= 4 && y >= 2 && x < 4 + side && y < 2 + side; };
        EXPECT_EQ(FirstMismatch(target, side + 5, side + 3,
                                [&](int x, int y) {
                                  return inside(x, y) ? expected.PixelAt(x - 4, y - 2) : background.PixelAt(x, y);
                                }),
                  "")
            << "side " << side << " turns " << c.quarterTurns << " mirror " << c.mirrorAfter;
        // Oriented must give the same pixels as an image of its own, without offset or background.
        EXPECT_EQ(FirstMismatch(Oriented(original, c.orientation), expected), "");
      }
    }
  }
}

// Each call breaks one condition: a 24-bit source, a source that is not square, 7 + 4 = 11 columns
// in a target of 10, and a negative top.
TEST(CopyOriented, RefusesWhatItCannotCopy) {
  RasterImage target = RasterImage::Sized(10, 10);
  EXPECT_THROW(CopyOriented(NoiseImage(4, 4, PixelDepth::Bits24, 1), kTurnedHalf, target, 0, 0), std::logic_error);
  EXPECT_THROW(CopyOriented(NoiseImage(4, 3, PixelDepth::Device, 1), kTurnedHalf, target, 0, 0), std::logic_error);
  EXPECT_THROW(CopyOriented(NoiseImage(4, 4, PixelDepth::Device, 1), kTurnedHalf, target, 7, 0), std::logic_error);
  EXPECT_THROW(CopyOriented(NoiseImage(4, 4, PixelDepth::Device, 1), kTurnedHalf, target, 0, -1), std::logic_error);
}

}  // namespace
}  // namespace mosalith
