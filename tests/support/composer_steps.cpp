// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer_steps.h"

#include <algorithm>
#include <utility>

#include "pattern/composer_context.h"
#include "quarter_turn_and_mirror.h"
#include "raster/drawing.h"

namespace mosalith::testing {
namespace {

// One run: the pattern the stamps go onto, and the lattice they follow.
struct Run {
  RasterImage pattern;
  int wrapSize = 320;   // the square methods' positions are taken modulo this
  int periodCount = 1;  // the tiling loops' upper bound
  int gridOffset = 0;
  RasterImage& tile;
};

// The source scaled to a whole 480 x 360 copy, and the cut-out copied from it.
void CaptureTile(const PatternRequest& request, RasterImage& tile) {
  RasterImage scaled = RasterImage::Sized(kViewWidth, kViewHeight);
  StampScaled(scaled, Rect{0, 0, kViewWidth, kViewHeight}, request.source);
  const int cutX = std::clamp(request.cutX, 0, kMaxCutX), cutY = std::clamp(request.cutY, 0, kMaxCutY);
  CopyArea(tile, Rect{0, 0, kTileSize, kTileSize}, scaled, Rect{cutX, cutY, cutX + kTileSize, cutY + kTileSize});
}

void TurnHalf(RasterImage& tile) {
  RotateQuarter(tile);
  RotateQuarter(tile);
}

void TileSquares(Run& run, int x0, int y0) {
  for (int i = 0; i <= run.periodCount; ++i) {
    for (int j = 0; j <= run.periodCount; ++j) {
      Stamp(run.pattern, (run.gridOffset + x0 + 160 * i) % run.wrapSize,
            (run.gridOffset + y0 + 160 * j) % run.wrapSize, run.tile);
    }
  }
}

// The four states that the mirror methods and the triangles stamp, each
// with its lattice's origin: as captured, mirrored left to right, turned
// 180 degrees, mirrored top to bottom.
void StampMirroredStates(Run& run, void (*tiling)(Run&, int x0, int y0), const Point (&origins)[4]) {
  SetPixelDepth(run.tile, PixelDepth::Bits24);
  tiling(run, origins[0].x, origins[0].y);
  MirrorRows(run.tile);
  tiling(run, origins[1].x, origins[1].y);
  MirrorRows(run.tile);
  TurnHalf(run.tile);
  tiling(run, origins[2].x, origins[2].y);
  SetPixelDepth(run.tile, PixelDepth::Bits24);
  MirrorRows(run.tile);
  tiling(run, origins[3].x, origins[3].y);
}

void StampSquares(Run& run, int method, bool thirtySixFields) {
  const bool shifted = thirtySixFields ? method == kSquareTurn || method == kSquareMirror
                                       : method == kSquareTurnII || method == kSquareMirrorII;
  if (shifted) run.gridOffset = 80;
  if (method == kSquareMirror || method == kSquareMirrorII) {
    StampMirroredStates(run, TileSquares, {{0, 0}, {80, 0}, {80, 80}, {0, 80}});
    return;
  }
  SetPixelDepth(run.tile, PixelDepth::Bits24);
  TileSquares(run, 0, 0);
  TurnHalf(run.tile);
  TileSquares(run, 80, 80);
  RotateQuarter(run.tile);
  TileSquares(run, 0, 80);
  TurnHalf(run.tile);
  TileSquares(run, 80, 0);
}

void TileTriangles(Run& run, int x0, int y0) {
  for (int i = -1; i <= run.periodCount + 1; ++i) {
    for (int j = -1; j <= run.periodCount + 1; ++j) {
      const int x = run.gridOffset + x0 + 138 * i, y = run.gridOffset + y0 + 160 * j;
      Stamp(run.pattern, x, y, run.tile);
      Stamp(run.pattern, x + 69, y + 40, run.tile);
    }
  }
}

// The vertical origin of the last two states is 81, not 80.
void StampTriangles(Run& run) {
  run.gridOffset = -10;
  run.pattern.Canvas().copyMode = CopyMode::SRCAND;
  StampMirroredStates(run, TileTriangles, {{11, 0}, {69, 0}, {69, 81}, {11, 81}});
  run.pattern.Canvas().copyMode = CopyMode::SRCCOPY;
}

void MaskTileAndBuildRosette(RasterImage& tile, PictureHolder& rosetteHolder) {
  SetPixelDepth(tile, PixelDepth::Bits24);
  detail::MaskForRosette(tile);
  SetPixelDepth(tile, PixelDepth::Bits24);
  RasterImage& rosette = rosetteHolder.Canvas();
  const int side = rosetteHolder.Width();
  rosette.Canvas().brushColor = clWhite;
  DrawRectangle(rosette, -1, -1, side + 1, side + 1);
  detail::BuildRosette(tile, rosette);
  detail::CleanUpRosette(rosette);
}

// Both loop ends compare with the view width.
void StampHexagons(Run& run, const RasterImage& rosette) {
  run.pattern.Canvas().copyMode = CopyMode::SRCAND;
  const int width = run.pattern.Width();
  int c = -2;
  do {
    int d = -1;
    do {
      Stamp(run.pattern, 140 * c + 80 + (d % 2 == 0 ? 70 : 0), 120 * d + 80, rosette);
      ++d;
    } while (width >= 120 * d + 80);
    ++c;
  } while (width >= 140 * c + 80);
  run.pattern.Canvas().copyMode = CopyMode::SRCCOPY;
}

// The composer's steps on a lattice of the given wrap size and period count.
RasterImage Compose(const PatternRequest& request, int width, int height, int wrapSize, int periodCount) {
  RasterImage& tile = request.tileHolder.Canvas();
  CaptureTile(request, tile);
  // A design that is no window method is composed as an unknown method is.
  const int method = request.design.Method() ? *request.design.Method() : -1;
  if (method == kTriangleMirror) detail::MaskForTriangleMirroring(tile);
  if (method == kTriangleTurn) MaskTileAndBuildRosette(tile, request.rosetteHolder);
  Run run{.pattern = RasterImage::Sized(width, height), .wrapSize = wrapSize, .periodCount = periodCount,
          .gridOffset = 0, .tile = tile};
  switch (method) {
    case kSquareTurn:
    case kSquareTurnII:
    case kSquareMirror:
    case kSquareMirrorII:
      StampSquares(run, method, request.design.Fields() == FieldCount::ThirtySix);
      break;
    case kTriangleMirror:
      StampTriangles(run);
      break;
    case kTriangleTurn:
      StampHexagons(run, request.rosetteHolder.Bitmap());
      break;
    default:
      break;
  }
  return std::move(run.pattern);
}

}  // namespace

RasterImage ComposeStepByStep(const PatternRequest& request) {
  const FieldCount fields = request.design.Fields();
  return Compose(request, request.viewWidth, request.viewHeight, PatternViewSize(fields),
                 fields == FieldCount::ThirtySix ? 2 : 1);
}

RasterImage ComposeContinuedPattern(const PatternRequest& request, int width, int height) {
  // The loops run over a square that holds the target, with as many periods
  // as reach past its side: the triangle columns lie 138 apart, and the
  // square methods' 160-pixel grid wraps at a larger multiple of 160.
  const int side = std::max({width, height, PatternViewSize(request.design.Fields())});
  const int periodCount = (side + 137) / 138;
  const RasterImage square = Compose(request, side, side, 160 * (periodCount + 1), periodCount);
  RasterImage pattern = RasterImage::Sized(width, height);
  CopyArea(pattern, Rect{0, 0, width, height}, square, Rect{0, 0, width, height});
  return pattern;
}

}  // namespace mosalith::testing
