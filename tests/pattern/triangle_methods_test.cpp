// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "pattern/compose.h"
#include "raster/drawing.h"
#include "raster/free_rotation.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::And;
using testing::FirstMismatch;
using testing::NoiseImage;

constexpr FieldCount k16 = FieldCount::Sixteen, k36 = FieldCount::ThirtySix;

struct Composer {
  PictureHolder tile{80, 80};
  PictureHolder rosette{160, 160};
  RasterImage Compose(const RasterImage& source, int method, FieldCount fields, int cutX, int cutY) {
    const int view = PatternViewSize(fields);
    return ComposePattern(PatternRequest{.source = source, .cutX = cutX, .cutY = cutY,
                                         .design = PatternDesign::OfMethod(method, fields), .viewWidth = view,
                                         .viewHeight = view, .tileHolder = tile, .rosetteHolder = rosette});
  }
};

// The method-4 triangle, written as inequalities: the cut above it keeps
// points strictly below the line from (0, 39) to (69, 0); the cut below it
// whitens points on or below the line from (0, 41) to (69, 80) only where
// they are left of it on their row; columns from 69 on are white.
bool KeptByTriangleMask(int x, int y) {
  if (x >= 69) return false;
  if (39 * x + 69 * y < 69 * 39) return false;   // upper corner, its slanted side excluded
  if (69 * (y - 41) - 39 * x > 0) return false;  // lower corner, its slanted side excluded
  return true;
}

TEST(TriangleMirroring, EveryPixelIsTheAndOfTheFourTileStatesOnTheTriangleLattice) {
  struct Stamp {
    int x, y;  // for i = j = 0
    bool mirrorX, mirrorY;
  };
  // First and second stamp of a cell for each of the four calls.
  const Stamp stamps[] = {{1, -10, false, false},  {70, 30, false, false}, {59, -10, true, false}, {128, 30, true, false},
                          {59, 71, true, true},    {128, 111, true, true}, {1, 71, false, true},   {70, 111, false, true}};
  Composer composer;
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 21);
  for (const FieldCount fields : {k16, k36}) {
    for (auto [cutX, cutY] : {std::pair{0, 0}, std::pair{400, 280}, std::pair{77, 123}}) {
      const int view = PatternViewSize(fields), last = fields == k36 ? 3 : 2;
      std::vector<Rgb> model(view * view, clWhite);
      for (const Stamp& s : stamps) {
        for (int i = -1; i <= last; ++i) {
          for (int j = -1; j <= last; ++j) {
            for (int v = 0; v < 80; ++v) {
              for (int u = 0; u < 80; ++u) {
                const int x = s.x + 138 * i + u, y = s.y + 160 * j + v;
                if (x < 0 || y < 0 || x >= view || y >= view) continue;
                const int tu = s.mirrorX ? 79 - u : u, tv = s.mirrorY ? 79 - v : v;
                const Rgb tile = KeptByTriangleMask(tu, tv) ? source.PixelAt(cutX + tu, cutY + tv) : clWhite;
                model[y * view + x] = And(model[y * view + x], tile);
              }
            }
          }
        }
      }
      const RasterImage pattern = composer.Compose(source, kTriangleMirror, fields, cutX, cutY);
      EXPECT_EQ(FirstMismatch(pattern, view, view, [&](int x, int y) { return model[y * view + x]; }), "")
          << "view " << view << " cut " << cutX << "," << cutY;
      EXPECT_EQ(pattern.Canvas().copyMode, CopyMode::SRCCOPY);
    }
  }
  const RasterImage& tile = composer.tile.Bitmap();
  EXPECT_EQ(tile.Depth(), PixelDepth::Bits24);
  EXPECT_EQ(tile.Canvas().penStyle, PenStyle::psClear);
}

RasterImage BlackSource() {
  RasterImage black = RasterImage::Sized(480, 360, PixelDepth::Bits24);
  for (int y = 0; y < 360; ++y) std::fill_n(PixelRow(black, y), black.Stride(), 0);
  return black;
}

TEST(TriangleMethods, MasksDoNotDependOnTheCutOut) {
  const RasterImage black = BlackSource();
  Composer composer;
  for (int method : {kTriangleMirror, kTriangleTurn}) {
    const RasterImage first = composer.Compose(black, method, k36, 0, 0);
    EXPECT_EQ(FirstMismatch(composer.Compose(black, method, k36, 400, 280), first), "") << method;
    EXPECT_EQ(FirstMismatch(composer.Compose(black, method, k36, 211, 17), first), "") << method;
  }
}

TEST(TriangleMethods, WhiteTileGivesWhitePattern) {
  const RasterImage white = RasterImage::Sized(480, 360, PixelDepth::Bits24);
  Composer composer;
  for (int method : {kTriangleMirror, kTriangleTurn}) {
    for (const FieldCount fields : {k16, k36}) {
      const int view = PatternViewSize(fields);
      EXPECT_EQ(FirstMismatch(composer.Compose(white, method, fields, 5, 5), view, view,
                              [](int, int) { return clWhite; }),
                "");
    }
  }
}

TEST(HexRosette, TurnedCopiesLandAroundTheCentreAndTheStripsAreWhite) {
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 22);
  Composer composer;
  composer.Compose(source, kTriangleTurn, k16, 100, 60);
  const RasterImage& rosette = composer.rosette.Bitmap();
  const RasterImage& tile = composer.tile.Bitmap();  // the masked tile
  ASSERT_EQ(rosette.Width(), 160);
  // The unturned copy at (80, 40) and the half turn at (0, 40), well inside
  // their triangles, away from the seams where the next copy overlaps.
  for (auto [u, v] : {std::pair{50, 40}, std::pair{60, 30}, std::pair{68, 60}, std::pair{30, 40}}) {
    EXPECT_EQ(rosette.PixelAt(80 + u, 40 + v), tile.PixelAt(u, v)) << u << "," << v;
    EXPECT_EQ(rosette.PixelAt(79 - u, 119 - v), tile.PixelAt(u, v)) << u << "," << v;
  }
  // Each copy's centre pixel lands on the circle of radius 40 about (80, 80):
  // the stamps at (80, 40), (46, -9), (6, -9), (0, 40), (6, 61), (46, 61)
  // plus the tracked centre (40, 40) or (54, 54). The turned copies' centre
  // pixel is the tile's (39, 39); the unturned one's is (40, 40).
  EXPECT_EQ(rosette.PixelAt(120, 80), tile.PixelAt(40, 40));
  for (auto [x, y] : {std::pair{100, 45}, std::pair{60, 45}, std::pair{40, 80}, std::pair{60, 115},
                      std::pair{100, 115}}) {
    EXPECT_EQ(rosette.PixelAt(x, y), tile.PixelAt(39, 39)) << x << "," << y;
  }
  EXPECT_EQ(tile.PixelAt(10, 40), source.PixelAt(110, 100));  // kept part of the tile
  EXPECT_EQ(tile.PixelAt(71, 5), source.PixelAt(171, 65));  // the strip of columns 69 to 71
  EXPECT_EQ(tile.PixelAt(72, 40), clWhite);
  for (int y = 0; y < 160; ++y) {
    for (int x : {0, 10, 151, 159}) EXPECT_EQ(rosette.PixelAt(x, y), clWhite) << x << "," << y;
  }
  EXPECT_NE(rosette.PixelAt(11, 80), clWhite);
  EXPECT_NE(rosette.PixelAt(150, 80), clWhite);
  EXPECT_EQ(rosette.PixelAt(5, 5), clWhite);  // corner triangles
  EXPECT_EQ(rosette.PixelAt(155, 155), clWhite);
}

// The method-5 triangle, written as inequalities: the cuts whiten points
// strictly above the line from (0, 39) to (69, -1) and strictly below the
// line from (0, 41) to (69, 81), and columns from 72 on are white. Pixels
// are sampled at their corner, so column 0 keeps rows 39 to 41.
bool KeptByRosetteMask(int x, int y) {
  if (x >= 72) return false;
  if (40 * x + 69 * y < 69 * 39) return false;
  if (69 * y - 40 * x > 69 * 41) return false;
  return true;
}

// An independent model of method 5. The masked tile is turned
// counterclockwise by k x 60 degrees with RotateBitmap; each turned copy's
// white is left out and the rest lands at its place on the circle of radius
// 40 about (80, 80) (turned copies 80 x 80 at 0 and 180 degrees, 109 x 109
// with their centre at (54, 54) at the other four); then the strips left and
// right of the hexagon and the four corners outside it are whitened.
RasterImage ModelRosette(const RasterImage& tile) {
  constexpr Point kStampAt[6] = {{80, 40}, {46, -9}, {6, -9}, {0, 40}, {6, 61}, {46, 61}};
  RasterImage rosette = RasterImage::Sized(160, 160, PixelDepth::Bits24);
  for (int k = 0; k < 6; ++k) {
    RasterImage triangle;
    AssignImage(triangle, tile);
    RasterImage turned;
    RotateBitmap(triangle, turned, static_cast<double>(k * std::numbers::pi_v<long double> / 3), 40, 40);
    RasterImage kept = testing::ImageFrom(160, 160, [&](int x, int y) {
      const int u = x - kStampAt[k].x, v = y - kStampAt[k].y;
      const bool inside = u >= 0 && v >= 0 && u < turned.Width() && v < turned.Height();
      return inside && turned.PixelAt(u, v) != clWhite ? turned.PixelAt(u, v) : rosette.PixelAt(x, y);
    });
    rosette = std::move(kept);
  }
  rosette.Canvas().penColor = clWhite;
  const Point corners[4][3] = {{{-1, 46}, {79, -1}, {-1, -1}},
                               {{161, 161}, {80, 161}, {161, 114}},
                               {{1, 161}, {79, 161}, {1, 114}},
                               {{161, 46}, {80, -2}, {161, -2}}};
  for (const auto& corner : corners) FillPolygon(rosette, corner);
  return testing::ImageFrom(160, 160, [&](int x, int y) { return x <= 10 || x >= 151 ? clWhite : rosette.PixelAt(x, y); });
}

// Every pixel of the masked tile, of the rosette holder and of the pattern
// against the model, at both field counts.
TEST(HexRosette, TileRosetteAndPatternMatchAModelOfSixCounterclockwiseTurns) {
  const RasterImage source = NoiseImage(480, 360, PixelDepth::Bits24, 23);
  Composer composer;
  struct Lattice {
    FieldCount fields;
    std::vector<int> rows, oddColumns, evenColumns;
  };
  for (const Lattice& lattice : {Lattice{k16, {-40, 80, 200, 320}, {-200, -60, 80, 220}, {-130, 10, 150, 290}},
                                 Lattice{k36, {-40, 80, 200, 320, 440}, {-200, -60, 80, 220, 360},
                                         {-130, 10, 150, 290, 430}}}) {
    for (auto [cutX, cutY] : {std::pair{30, 200}, std::pair{400, 0}}) {
      SCOPED_TRACE("view " + std::to_string(PatternViewSize(lattice.fields)) + " cut " + std::to_string(cutX) + "," +
                   std::to_string(cutY));
      const RasterImage pattern = composer.Compose(source, kTriangleTurn, lattice.fields, cutX, cutY);
      const RasterImage tile = testing::ImageFrom(80, 80, [&](int x, int y) {
        return KeptByRosetteMask(x, y) ? source.PixelAt(cutX + x, cutY + y) : clWhite;
      });
      EXPECT_EQ(FirstMismatch(composer.tile.Bitmap(), tile), "");
      const RasterImage rosette = ModelRosette(tile);
      EXPECT_EQ(FirstMismatch(composer.rosette.Bitmap(), rosette), "");
      const int view = pattern.Width();
      EXPECT_EQ(FirstMismatch(pattern, view, view,
                              [&](int x, int y) {
                                Rgb pixel = clWhite;
                                for (std::size_t d = 0; d < lattice.rows.size(); ++d) {
                                  const auto& columns = d % 2 == 0 ? lattice.oddColumns : lattice.evenColumns;
                                  for (int column : columns) {
                                    const int u = x - column, v = y - lattice.rows[d];
                                    if (u >= 0 && v >= 0 && u < 160 && v < 160) pixel = And(pixel, rosette.PixelAt(u, v));
                                  }
                                }
                                return pixel;
                              }),
                "");
      EXPECT_EQ(pattern.Canvas().copyMode, CopyMode::SRCCOPY);
    }
  }
}

}  // namespace
}  // namespace mosalith
