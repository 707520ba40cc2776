// SPDX-License-Identifier: GPL-3.0-or-later
// Method 5, "Dreieck - Drehung": six turned copies of the tile's triangle
// meet at the centre of a 160 x 160 rosette, which is repeated on a
// hexagonal lattice.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "composer_context.h"
#include "periodic_tiling.h"
#include "raster/drawing.h"
#include "raster/free_rotation.h"

namespace mosalith::detail {
namespace {

constexpr int kCopies = 6;
constexpr int kRosetteSize = 160;

}  // namespace

// Whitens all but the triangle (0, 40), (69, 0), (69, 80) and a strip of
// columns 69 to 71 beyond its vertical side, which the clean-up of the
// rosette cuts back. The tile keeps the device depth until the rosette is
// built, and is left at 24 bits as the method's depth steps leave it.
void MaskForRosette(RasterImage& tile) {
  tile.Canvas().penStyle = PenStyle::psClear;
  tile.Canvas().brushColor = clWhite;
  const Point above[] = {{0, 39}, {0, -1}, {69, -1}};
  const Point below[] = {{0, 41}, {0, 81}, {69, 81}};
  const Point right[] = {{72, 0}, {81, 0}, {81, 80}, {72, 80}};
  FillPolygon(tile, above);
  FillPolygon(tile, below);
  FillPolygon(tile, right);
}

// Whitens the strips left and right of the hexagon and the four corners
// outside its slanted sides.
void CleanUpRosette(RasterImage& rosette) {
  rosette.Canvas().brushColor = clWhite;
  rosette.Canvas().penColor = clWhite;
  DrawRectangle(rosette, -1, -1, 11, 163);
  DrawRectangle(rosette, 151, -1, 163, 163);
  const Point topLeft[] = {{-1, 46}, {79, -1}, {-1, -1}};
  const Point bottomRight[] = {{161, 161}, {80, 161}, {161, 114}};
  const Point bottomLeft[] = {{1, 161}, {79, 161}, {1, 114}};
  const Point topRight[] = {{161, 46}, {80, -2}, {161, -2}};
  FillPolygon(rosette, topLeft);
  FillPolygon(rosette, bottomRight);
  FillPolygon(rosette, bottomLeft);
  FillPolygon(rosette, topRight);
}

namespace {

// Rounds to the nearest whole number, halves to the even neighbour.
int RoundToInt(long double v) { return static_cast<int>(std::nearbyintl(v)); }

// Turns the triangle by k * 60 degrees and puts the copy's centre on the
// circle of radius 40 about (80, 80) at that angle, so that its apex meets
// the others' at the centre. The copy is stamped transparently: its white
// (the mask and the fill around the turned picture) is left out.
void StampTurnedCopy(RasterImage& triangle, RasterImage& turned, int k, RasterImage& rosette) {
  const double centreX = triangle.Width() / 2, centreY = triangle.Height() / 2;
  const double angle = static_cast<double>(k * 60 * std::numbers::pi_v<long double> / 180);
  const TrackedPoint centre = RotateBitmap(triangle, turned, angle, centreX, centreY);
  const long double a = angle;
  Stamp(rosette, RoundToInt(80 + 40 * std::cos(a) - centre.x), RoundToInt(80 - 40 * std::sin(a) - centre.y), turned);
}

}  // namespace

// The six turned copies of the masked tile, at 0, 60, ..., 300 degrees.
void BuildRosette(const RasterImage& tile, RasterImage& rosette) {
  RasterImage triangle;
  AssignImage(triangle, tile);  // the tile is opaque: a plain copy
  triangle.SetTransparent(true);
  RasterImage turned;
  for (int k = 0; k < kCopies; ++k) StampTurnedCopy(triangle, turned, k, rosette);
}

namespace {

// Hexagons 140 apart in a row, rows 120 apart, rows with an even number
// shifted 70 to the right; SRCAND, so each rosette's white outside leaves
// its interlocking neighbours alone. Both loop ends compare with the view
// width: the pattern view is square.
void StampHexagonsOneByOne(RasterImage& pattern, int viewWidth, const PreparedStamp& rosette) {
  int c = -2;
  do {
    int d = -1;
    do {
      Stamp(pattern, 140 * c + 80 + (d % 2 == 0 ? 70 : 0), 120 * d + 80, rosette);
      ++d;
    } while (viewWidth >= 120 * d + 80);
    ++c;
  } while (viewWidth >= 140 * c + 80);
}

// Where each rosette pixel may come from. The rosette's geometry depends
// on nothing but the masks, the six turns and the clean-up, never on the
// tile's colours: a pixel shows the tile pixel of the last copy covering it
// whose colour is not white (white is left out), and white where there is
// none. So the steps above are run once on a tile whose every pixel names
// its own index, one copy at a time, and each run reads off the index that
// every rosette pixel takes from that copy.
class RosetteSources {
 public:
  static const RosetteSources& Get() {
    static const RosetteSources sources;
    return sources;
  }

  // The rosette from a masked device-depth tile, as the steps would draw it.
  void Draw(const RasterImage& tile, RasterImage& rosette) const {
    const std::uint8_t* tilePixels = tile.Row(0);  // device rows lie top-down with no gap
    for (int y = 0; y < kRosetteSize; ++y) {
      std::uint8_t* row = rosette.Row(y);
      for (int x = 0; x < kRosetteSize; ++x) {
        const int pixel = y * kRosetteSize + x;
        std::uint32_t colour = TilePixel(tilePixels, top_[pixel]);
        if (IsWhite(colour)) colour = FirstNotWhiteBelowTop(tilePixels, pixel);  // rare, or outside the hexagon
        std::memcpy(row + 4 * x, &colour, 4);
      }
    }
  }

 private:
  RosetteSources() {
    std::vector<RasterImage> copies;
    for (int k = 0; k < kCopies; ++k) copies.push_back(CopyOfIndices(k));
    const int alwaysWhite = MaskedIndex();
    first_.push_back(0);
    for (int y = 0; y < kRosetteSize; ++y) {
      for (int x = 0; x < kRosetteSize; ++x) {
        for (int k = kCopies - 1; k >= 0; --k) {  // the copy stamped last lies on top
          const Rgb c = copies[k].PixelAt(x, y);
          if (c != clWhite) candidates_.push_back(static_cast<std::uint16_t>((c.b | c.g << 8 | c.r << 16) - 1));
        }
        const bool none = static_cast<int>(candidates_.size()) == first_.back();
        top_.push_back(none ? static_cast<std::uint16_t>(alwaysWhite) : candidates_[first_.back()]);
        first_.push_back(static_cast<int>(candidates_.size()));
      }
    }
  }

  static bool IsWhite(std::uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0xFFFFFFu; }

  static std::uint32_t TilePixel(const std::uint8_t* tilePixels, int index) {
    std::uint32_t pixel;
    std::memcpy(&pixel, tilePixels + 4 * std::ptrdiff_t{index}, 4);
    return pixel | 0xFF000000u;
  }

  // The pixel shows white, or the first copy below the top one whose
  // pixel there is not white.
  std::uint32_t FirstNotWhiteBelowTop(const std::uint8_t* tilePixels, int pixel) const {
    for (int c = first_[pixel] + 1; c < first_[pixel + 1]; ++c) {
      const std::uint32_t colour = TilePixel(tilePixels, candidates_[c]);
      if (!IsWhite(colour)) return colour;
    }
    return 0xFFFFFFFFu;
  }

  // A tile pixel that the mask always whitens: what a rosette pixel that
  // no copy covers reads, so that every pixel takes the same first step.
  static int MaskedIndex() {
    RasterImage tile = RasterImage::Sized(kTileSize, kTileSize, PixelDepth::Device);
    for (int y = 0; y < kTileSize; ++y) std::memset(tile.Row(y), 0, 4 * kTileSize);
    MaskForRosette(tile);
    for (int i = 0; i < kTileSize * kTileSize; ++i) {
      if (tile.PixelAt(i % kTileSize, i / kTileSize) == clWhite) return i;
    }
    throw std::logic_error("the rosette mask whitens no tile pixel");
  }

  // The k-th copy alone on a white rosette, cleaned up, drawn from a masked
  // tile whose pixel i has the colour i + 1 (never white).
  static RasterImage CopyOfIndices(int k) {
    RasterImage tile = RasterImage::Sized(kTileSize, kTileSize);
    for (int i = 0; i < kTileSize * kTileSize; ++i) {
      const std::uint32_t pixel = static_cast<std::uint32_t>(i + 1) | 0xFF000000u;  // device bytes B, G, R, 0xFF
      std::memcpy(tile.Row(i / kTileSize) + 4 * (i % kTileSize), &pixel, 4);
    }
    MaskForRosette(tile);
    RasterImage rosette = RasterImage::Sized(kRosetteSize, kRosetteSize);
    RasterImage turned;
    tile.SetTransparent(true);
    StampTurnedCopy(tile, turned, k, rosette);
    CleanUpRosette(rosette);
    return rosette;
  }

  std::vector<int> first_;                 // per rosette pixel, where its candidates start
  std::vector<std::uint16_t> candidates_;  // tile pixel indices, the top copy first
  std::vector<std::uint16_t> top_;         // per rosette pixel, its first candidate or a masked pixel
};

}  // namespace

void MaskTileAndBuildRosette(RasterImage& tile, PictureHolder& rosetteHolder) {
  MaskForRosette(tile);
  RasterImage& rosette = rosetteHolder.Canvas();
  const int size = rosetteHolder.Width();
  rosette.Canvas().brushColor = clWhite;
  rosette.Canvas().penColor = clWhite;
  if (size == kRosetteSize && rosette.Width() == size && rosette.Height() == size &&
      rosette.Depth() == PixelDepth::Device && tile.Depth() == PixelDepth::Device) {
    RosetteSources::Get().Draw(tile, rosette);
  } else {
    DrawRectangle(rosette, -1, -1, size + 1, size + 1);  // the outline falls outside: all white
    BuildRosette(tile, rosette);
    CleanUpRosette(rosette);
  }
  SetPixelDepth(tile, PixelDepth::Bits24);
}

// The lattice repeats every 140 columns and 240 rows (two rows of
// hexagons). Its loops start a column and a row before the view and run on
// past the view width, so a view no taller than it is wide shows the whole
// lattice: one period, copied.
RasterImage StampHexagons(ComposerContext& context, const RasterImage& rosette) {
  const bool periodic = context.viewHeight <= context.viewWidth;
  RasterImage target = periodic ? RasterImage::Sized(140, 240) : WhitePattern(context);
  // Prepared once: the rosette is stamped up to 25 times.
  const PreparedStamp stampable(rosette, target.Depth());
  target.Canvas().copyMode = CopyMode::SRCAND;
  if (periodic) {
    StampWrapped(target, 80 + 70, 80, stampable);  // an even row
    StampWrapped(target, 80, 80 + 120, stampable);   // an odd row
  } else {
    StampHexagonsOneByOne(target, context.viewWidth, stampable);
  }
  target.Canvas().copyMode = CopyMode::SRCCOPY;
  if (!periodic) return target;
  return RepeatCell(target, context.viewWidth, context.viewHeight, context.viewWidth, context.viewHeight);
}

}  // namespace mosalith::detail
