// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/drawing.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::And;
using testing::FirstMismatch;
using testing::NoiseImage;

// Indexed by round % 3 for the target and (round / 3) % 3 for the stamp, so nine rounds in a row
// meet all nine pairs of depths.
constexpr PixelDepth kDrawableDepths[] = {PixelDepth::Device, PixelDepth::Bits24, PixelDepth::Bits32};

// A plain per-pixel stamp, the reference for the row-copying one.
Rgb ReferenceStamp(const RasterImage& before, const RasterImage& image, int x, int y, int tx, int ty,
                   CopyMode mode) {
  // Reads the snapshot taken before the stamp, since the target itself has already changed when
  // the comparison runs.
  const Rgb target = before.PixelAt(tx, ty);
  const int i = tx - x, j = ty - y;
  if (i < 0 || j < 0 || i >= image.Width() || j >= image.Height()) return target;
  const Rgb source = image.PixelAt(i, j);
  // The colour left out is the image's own bottom-left pixel. This return comes ahead of the copy
  // mode, so a transparent image is copied and not ANDed, even under SRCAND.
  if (image.Transparent()) return source == image.PixelAt(0, image.Height() - 1) ? target : source;
  return mode == CopyMode::SRCAND ? And(target, source) : source;
}

// Fills columns x0..x1-1 of row y.
void PaintRun(RasterImage& image, int y, int x0, int x1, Rgb colour) {
  // A solid pen would also cover column x1 and row y + 1. With a clear pen only the fill is left,
  // which takes in left and top edges: x0 = 3 and x1 = 5 paint columns 3 and 4, and x0 = x1 paints
  // nothing.
  image.Canvas().penStyle = PenStyle::psClear;
  image.Canvas().brushColor = colour;
  const Point run[] = {{x0, y}, {x1, y}, {x1, y + 1}, {x0, y + 1}};
  FillPolygon(image, run);
}

// White runs of random length at both ends of every row, some rows white all
// through, and a pixel next to each run that is white in all but one channel:
// a prepared stamp leaves out the white at the ends of a row, and only that.
void WhitenRowEnds(RasterImage& image, std::mt19937& random) {
  // Each colour is one short of white in a different channel, so a whiteness test that skipped a
  // channel would wrongly drop one of them.
  constexpr Rgb kNearWhite[] = {{254, 255, 255}, {255, 254, 255}, {255, 255, 254}};
  const int w = image.Width();
  for (int y = 0; y < image.Height(); ++y) {
    // Both lie in 0..w and the runs may overlap: with w = 10, left = 7 and right = 4 they cover
    // columns 0 to 6 and 4 to 9, which makes the whole row white.
    const int left = static_cast<int>(random() % (w + 1)), right = w - static_cast<int>(random() % (w + 1));
    PaintRun(image, y, 0, left, clWhite);
    PaintRun(image, y, right, w, clWhite);
    // Two near-white pixels need two columns between the runs; a gap of a single column keeps its
    // noise pixel.
    if (left + 1 < right) {
      PaintRun(image, y, left, left + 1, kNearWhite[y % 3]);
      PaintRun(image, y, right - 1, right, kNearWhite[(y + 1) % 3]);
    }
  }
}

// Plain and prepared stamps on the same cases.
TEST(Stamp, PlainAndPreparedMatchPerPixelReferenceForEveryDepthModeAndPlacement) {
  // The fixed seed gives the same sizes and places in each run, so the round number in a failure
  // message is enough to repeat it.
  std::mt19937 random(7);
  for (int round = 0; round < 120; ++round) {
    const PixelDepth targetDepth = kDrawableDepths[round % 3];
    const PixelDepth imageDepth = kDrawableDepths[(round / 3) % 3];
    // The depth pair repeats after 9 rounds, the mode after 2 and the transparency after 5, so the
    // first 90 rounds already meet every mix of the three.
    const CopyMode mode = round % 2 ? CopyMode::SRCAND : CopyMode::SRCCOPY;
    const RasterImage before = NoiseImage(37, 29, targetDepth, round);
    const int width = 1 + static_cast<int>(random() % 20), height = 1 + static_cast<int>(random() % 20);
    RasterImage image = NoiseImage(width, height, imageDepth, 1000 + round);
    if (round % 4 != 0) WhitenRowEnds(image, random);
    // The whitened ends often reach the bottom-left pixel, and then white is the colour that the
    // transparent stamp leaves out.
    image.SetTransparent(round % 5 == 0);
    // x runs from -25 to 34 and y from -25 to 24. Against a 37 x 29 target and a stamp of at most
    // 20 pixels a side, that gives overhang at all four edges and some stamps wholly off the left
    // or top.
    const int x = static_cast<int>(random() % 60) - 25, y = static_cast<int>(random() % 50) - 25;
    const auto reference = [&](int tx, int ty) { return ReferenceStamp(before, image, x, y, tx, ty, mode); };

    RasterImage plain;
    AssignImage(plain, before);
    plain.Canvas().copyMode = mode;
    Stamp(plain, x, y, image);
    EXPECT_EQ(FirstMismatch(plain, 37, 29, reference), "") << "plain, round " << round;

    RasterImage prepared;
    AssignImage(prepared, before);
    prepared.Canvas().copyMode = mode;
    // The preparation is told the target's depth but not the copy mode, so one form has to serve
    // both: white at the row ends changes nothing under SRCAND but must still overwrite the target
    // under SRCCOPY.
    Stamp(prepared, x, y, PreparedStamp(image, targetDepth));
    EXPECT_EQ(FirstMismatch(prepared, 37, 29, reference), "") << "prepared, round " << round;
  }
}

TEST(Stamp, SrcAndOfGreenOnRedGivesBlackAndWhiteIsNeutral) {
  RasterImage target = RasterImage::Sized(2, 1);
  RasterImage image = RasterImage::Sized(2, 1, PixelDepth::Bits24);
  // A row's bytes run blue, green, red, so index 1 is green. Only pixel 0 is set; pixel 1 keeps
  // the white that Sized starts with.
  PixelRow(image, 0)[1] = 255, PixelRow(image, 0)[0] = 0, PixelRow(image, 0)[2] = 0;  // (0, 255, 0)
  Stamp(target, 0, 0, image);  // SRCCOPY
  PixelRow(image, 0)[0] = 0, PixelRow(image, 0)[1] = 0, PixelRow(image, 0)[2] = 255;  // red
  target.Canvas().copyMode = CopyMode::SRCAND;
  // ANDing (0, 255, 0) with (255, 0, 0) leaves 0 in each channel, while white on white stays
  // white.
  Stamp(target, 0, 0, image);
  EXPECT_EQ(target.PixelAt(0, 0), clBlack);
  EXPECT_EQ(target.PixelAt(1, 0), clWhite);
}

TEST(Stamp, ClipsAtNegativeOffset) {
  RasterImage target = RasterImage::Sized(320, 320);
  const RasterImage black = [] {
    RasterImage image = RasterImage::Sized(80, 80, PixelDepth::Bits24);
    // 240 bytes are 80 pixels of three bytes each.
    for (int y = 0; y < 80; ++y) std::fill_n(PixelRow(image, y), 240, 0);
    return image;
  }();
  // The 80 columns start at -10, so the last one lands on 69; the rows run from 40 to 119.
  Stamp(target, -10, 40, black);
  EXPECT_EQ(FirstMismatch(target, 320, 320,
                          [](int x, int y) { return x <= 69 && y >= 40 && y <= 119 ? clBlack : clWhite; }),
            "");
  Stamp(target, 320, 0, black);  // wholly outside
  // Ends at column and row -1, just short of the target, so a clip that was off by one would
  // blacken pixel (0, 0).
  Stamp(target, -80, -80, black);
  Stamp(target, 0, 0, RasterImage{});  // empty
  EXPECT_EQ(target.PixelAt(0, 0), clWhite);
}

TEST(Stamp, TransparentLeavesOutBottomLeftColourWhateverTheCopyMode) {
  RasterImage image = RasterImage::Sized(3, 2, PixelDepth::Bits24);  // white; bottom-left white
  std::uint8_t* top = PixelRow(image, 0);
  // Index 2 is the red byte. This makes the top-left pixel the only one that differs from the
  // transparent colour, hence the only one drawn.
  top[0] = 255, top[1] = 255, top[2] = 254;  // (254, 255, 255) differs from white
  image.SetTransparent(true);
  for (CopyMode mode : {CopyMode::SRCCOPY, CopyMode::SRCAND}) {
    RasterImage target = NoiseImage(3, 2, PixelDepth::Device, 11);
    RasterImage before;
    AssignImage(before, target);
    target.Canvas().copyMode = mode;
    Stamp(target, 0, 0, image);
    // The drawn pixel is expected as it stands in the image for both modes, although ANDing it
    // with the noise below could change it.
    EXPECT_EQ(FirstMismatch(target, 3, 2,
                            [&](int x, int y) { return x == 0 && y == 0 ? Rgb{254, 255, 255} : before.PixelAt(x, y); }),
              "");
  }
}

TEST(StampScaled, OwnSizeCopiesPixelForPixel) {
  const RasterImage source = NoiseImage(48, 36, PixelDepth::Bits24, 12);
  RasterImage target = RasterImage::Sized(48, 36);
  // A Rect holds left, top, right and bottom, with right and bottom just past the last pixel.
  StampScaled(target, Rect{0, 0, 48, 36}, source);
  EXPECT_EQ(FirstMismatch(target, source), "");
}

TEST(StampScaled, SamplesThePixelUnderEachTargetCentreInEachDirection) {
  // 4 x 2 onto 2 x 6: columns shrink by two, rows grow by three.
  const RasterImage source = NoiseImage(4, 2, PixelDepth::Bits32, 13);
  RasterImage target = RasterImage::Sized(2, 6);
  StampScaled(target, Rect{0, 0, 2, 6}, source);
  // The centre of column x is at (x + 0.5) * 4 / 2 = 2x + 1 in the source, and that of row y at (y
  // + 0.5) / 3, which falls in row y / 3: row 2 gives 0.83, so row 0, and row 3 gives 1.17, so row
  // 1.
  EXPECT_EQ(FirstMismatch(target, 2, 6, [&](int x, int y) { return source.PixelAt(2 * x + 1, y / 3); }), "");
}

TEST(StampScaled, ShiftedRectangleSamplesLikeTheWholeScaledCopy) {
  // Scaling straight into a shifted rectangle must equal scaling the whole
  // picture and then copying a part: the composer's capture relies on it.
  const RasterImage source = NoiseImage(64, 48, PixelDepth::Bits24, 14);
  RasterImage whole = RasterImage::Sized(48, 36);
  StampScaled(whole, Rect{0, 0, 48, 36}, source);
  RasterImage part = RasterImage::Sized(8, 8, PixelDepth::Bits24);
  // The rectangle is still 48 x 36, from -40 to 8 and from -28 to 8, and it sets the scale, not
  // the 8 x 8 pixels that show. Pixel (0, 0) of the part is therefore (40, 28) of the whole.
  StampScaled(part, Rect{-40, -28, 8, 8}, source);
  EXPECT_EQ(FirstMismatch(part, 8, 8, [&](int x, int y) { return whole.PixelAt(40 + x, 28 + y); }), "");
}

TEST(StampScaled, EmptyImageOrRectangleDrawsNothing) {
  RasterImage target = RasterImage::Sized(4, 4);
  StampScaled(target, Rect{0, 0, 4, 4}, RasterImage{});
  // Left equals right, so there are no columns to scale to.
  StampScaled(target, Rect{0, 0, 0, 4}, NoiseImage(2, 2, PixelDepth::Bits24, 1));
  EXPECT_EQ(FirstMismatch(target, 4, 4, [](int, int) { return clWhite; }), "");
}

TEST(CopyArea, CopiesEqualRectanglesByTheTargetCopyMode) {
  const RasterImage source = NoiseImage(30, 20, PixelDepth::Device, 15);
  RasterImage target = NoiseImage(10, 10, PixelDepth::Bits32, 16);
  RasterImage before;
  AssignImage(before, target);
  target.Canvas().copyMode = CopyMode::SRCAND;
  // Both rectangles are 5 x 6. Target column 2 takes source column 20 and row 3 takes row 10,
  // which gives the offsets 18 and 7 in the check.
  CopyArea(target, Rect{2, 3, 7, 9}, source, Rect{20, 10, 25, 16});
  EXPECT_EQ(FirstMismatch(target, 10, 10,
                          [&](int x, int y) {
                            if (x < 2 || x >= 7 || y < 3 || y >= 9) return before.PixelAt(x, y);
                            return And(before.PixelAt(x, y), source.PixelAt(x + 18, y + 7));
                          }),
            "");
}

TEST(CopyArea, NeverReadsOutsideTheSource) {
  const RasterImage source = NoiseImage(4, 4, PixelDepth::Bits24, 17);
  RasterImage target = RasterImage::Sized(6, 6);
  // The source rectangle begins two pixels outside, so the target's first two columns and rows
  // have nothing to copy and stay white; source pixel (0, 0) still lands on (2, 2), not on (0, 0).
  CopyArea(target, Rect{0, 0, 6, 6}, source, Rect{-2, -2, 4, 4});
  EXPECT_EQ(FirstMismatch(target, 6, 6,
                          [&](int x, int y) { return x < 2 || y < 2 ? clWhite : source.PixelAt(x - 2, y - 2); }),
            "");
}

TEST(DrawRectangle, RedFrameWithClearBrushPaintsOnlyTheOutline) {
  RasterImage image = NoiseImage(120, 120, PixelDepth::Device, 18);
  RasterImage before;
  AssignImage(before, image);
  image.Canvas().brushStyle = BrushStyle::bsClear;
  image.Canvas().penColor = clRed;
  // Right and bottom are exclusive: the outline's last column is 90 and its last row 100.
  DrawRectangle(image, 10, 20, 91, 101);
  EXPECT_EQ(FirstMismatch(image, 120, 120,
                          [&](int x, int y) {
                            const bool onColumn = (x == 10 || x == 90) && y >= 20 && y <= 100;
                            const bool onRow = (y == 20 || y == 100) && x >= 10 && x <= 90;
                            return onColumn || onRow ? clRed : before.PixelAt(x, y);
                          }),
            "");
}

TEST(DrawRectangle, OutlineOutsideTheImageIsCutOff) {
  RasterImage image = NoiseImage(160, 160, PixelDepth::Device, 19);
  // The outline runs along column and row -1 and 160, one pixel outside on each side, so only the
  // white inside shows.
  DrawRectangle(image, -1, -1, 161, 161);  // black pen, white brush
  EXPECT_EQ(FirstMismatch(image, 160, 160, [](int, int) { return clWhite; }), "");
  image.Canvas().brushStyle = BrushStyle::bsClear;
  DrawRectangle(image, 400, 400, 481, 481);  // wholly outside
  // The frame spans 150 to 170 and is cut at 159: its left column still reaches the last row, and
  // the clear brush leaves (151, 151) as it was.
  DrawRectangle(image, 150, 150, 171, 171);
  EXPECT_EQ(image.PixelAt(150, 159), clBlack);
  EXPECT_EQ(image.PixelAt(151, 151), clWhite);
}

// Collects the white pixels, so it tells what was painted only on a black image drawn on in white.
std::set<std::pair<int, int>> Painted(const RasterImage& image) {
  std::set<std::pair<int, int>> painted;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (image.PixelAt(x, y) == clWhite) painted.insert({x, y});
    }
  }
  return painted;
}

RasterImage BlackImage(int size) {
  RasterImage image = RasterImage::Sized(size, size, PixelDepth::Bits24);
  // Fills by the stride instead of the width, so that any padding at the end of a row is set too.
  for (int y = 0; y < size; ++y) std::fill_n(PixelRow(image, y), image.Stride(), 0);
  return image;
}

TEST(FillPolygon, TieRuleFillsLeftAndTopEdgesOnly) {
  struct Case {
    std::vector<Point> points;
    std::function<bool(int x, int y)> inside;
  };
  // A pixel exactly on a right or bottom edge is out. The cut from (0, 39) to (69, 0) passes
  // through (46, 13), as 69 * 13 + 39 * 46 = 69 * 39, so row 13 is filled up to column 45 only.
  const Case cases[] = {
      // The white strip of the triangle mask: columns 69..79, nothing in 68.
      {{{69, 0}, {81, 0}, {81, 80}, {69, 80}}, [](int x, int) { return x >= 69; }},
      // The method-5 strip starts at column 72.
      {{{72, 0}, {81, 0}, {81, 80}, {72, 80}}, [](int x, int) { return x >= 72; }},
      // A square: left/top edges in, right/bottom out.
      {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, [](int x, int y) { return x >= 10 && x < 20 && y >= 10 && y < 20; }},
      {{{0, 0}, {10, 0}, {0, 10}}, [](int x, int y) { return x + y <= 9; }},
      // The triangle mask's upper cut: (0, 39), (0, 0), (69, 0).
      {{{0, 39}, {0, 0}, {69, 0}}, [](int x, int y) { return 69 * y + 39 * x < 69 * 39; }},
      // Points listed the other way round fill alike.
      {{{0, 10}, {10, 10}, {10, 0}, {0, 0}}, [](int x, int y) { return x < 10 && y < 10; }},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    RasterImage image = BlackImage(80);
    // The outline would add the right and bottom edges and hide the tie rule; the fill itself
    // comes from the white default brush.
    image.Canvas().penStyle = PenStyle::psClear;
    FillPolygon(image, cases[k].points);
    EXPECT_EQ(FirstMismatch(image, 80, 80, [&](int x, int y) { return cases[k].inside(x, y) ? clWhite : clBlack; }),
              "")
        << "case " << k;
  }
}

TEST(FillPolygon, SolidPenAddsTheOutlineIncludingRightAndBottomEdges) {
  RasterImage image = BlackImage(20);
  image.Canvas().penColor = clWhite;
  const Point triangle[] = {{0, 0}, {10, 0}, {0, 10}};
  FillPolygon(image, triangle);
  std::set<std::pair<int, int>> want;
  for (int y = 0; y <= 10; ++y) {
    // The fill alone gives x + y <= 9, which is 55 pixels; the pen adds the 11 on the slanted
    // edge, where x + y = 10.
    for (int x = 0; x + y <= 10; ++x) want.insert({x, y});
  }
  EXPECT_EQ(Painted(image), want);
}

TEST(FillPolygon, PointsOutsideTheCanvasAreCutOff) {
  RasterImage image = BlackImage(160);
  image.Canvas().penColor = clWhite;
  const Point corner[] = {{-1, 46}, {79, -1}, {-1, -1}};
  FillPolygon(image, corner);
  EXPECT_EQ(image.PixelAt(0, 0), clWhite);
  EXPECT_EQ(image.PixelAt(79, 0), clBlack);
  const Point far[] = {{-100000, -100000}, {100000, -100000}, {100000, 100000}};
  // The slanted edge is the diagonal x = y, with the filled side above it: (159, 0) is in and (0,
  // 159) is out.
  FillPolygon(image, far);
  EXPECT_EQ(image.PixelAt(159, 0), clWhite);
  EXPECT_EQ(image.PixelAt(0, 159), clBlack);
  // End points near the limits of whole numbers: clipped, not walked.
  const Point huge[] = {{-2000000000, 5}, {2000000000, 5}, {2000000000, 2000000000}};
  // The top edge is 4,000,000,000 pixels long, more than a 32-bit int can hold, so differences
  // between end points need a wider type.
  FillPolygon(image, huge);
  EXPECT_EQ(image.PixelAt(0, 5), clWhite);
}

}  // namespace
}  // namespace mosalith
