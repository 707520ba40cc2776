#include "raster/tile_transforms.h"

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;

TEST(RotateQuarter, TurnsClockwiseAndLeaves32Bits) {
  // a b c / d e f becomes d a / e b / f c.
  for (PixelDepth depth : {PixelDepth::Device, PixelDepth::Bits24, PixelDepth::Bits32}) {
    const RasterImage original = NoiseImage(3, 2, depth, 1);
    RasterImage image;
    AssignImage(image, original);
    image.SetTransparent(true);
    RotateQuarter(image);
    EXPECT_EQ(image.Depth(), PixelDepth::Bits32);
    EXPECT_FALSE(image.Transparent());
    EXPECT_EQ(FirstMismatch(image, 2, 3, [&](int x, int y) { return original.PixelAt(y, 1 - x); }), "");
  }
}

TEST(RotateQuarter, MapsEveryPixelOfOddAndEvenSizes) {
  for (auto [w, h] : {std::pair{80, 80}, std::pair{81, 80}, std::pair{7, 13}, std::pair{1, 1}}) {
    const RasterImage original = NoiseImage(w, h, PixelDepth::Bits24, w * 100 + h);
    RasterImage image;
    AssignImage(image, original);
    RotateQuarter(image);
    EXPECT_EQ(FirstMismatch(image, h, w, [&](int x, int y) { return original.PixelAt(y, h - 1 - x); }), "")
        << w << "x" << h;
    RotateQuarter(image);
    EXPECT_EQ(FirstMismatch(image, w, h, [&](int x, int y) { return original.PixelAt(w - 1 - x, h - 1 - y); }), "");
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
  ASSERT_EQ(image.Stride(), 244);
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
  SetPixelDepth(image, PixelDepth::Bits24);
  MirrorRows(image);
  EXPECT_EQ(FirstMismatch(image, 80, 80, [&](int x, int y) { return original.PixelAt(x, 79 - y); }), "");
}

TEST(MirrorRows, RefusesOtherDepths) {
  RasterImage image = NoiseImage(4, 4, PixelDepth::Bits32, 5);
  EXPECT_THROW(MirrorRows(image), std::logic_error);
}

}  // namespace
}  // namespace mosalith
