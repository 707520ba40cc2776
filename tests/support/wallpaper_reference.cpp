// SPDX-License-Identifier: GPL-3.0-or-later
// The wallpaper groups pixel by pixel, the plain way: no runs, no copies,
// the hexagon found by trying the centres around the pixel and the turns
// back to slot 0 multiplied out. Slow, and meant to be obviously right.

#include "wallpaper_reference.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "pattern/wallpaper_lattices.h"

namespace mosalith::testing {
namespace {

using i64 = std::int64_t;
using detail::BlockMap;
using detail::TileSymmetry;

i64 FloorDiv(i64 a, i64 b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

TilePixel InBlock(BlockMap map, int n, int u, int v) {
  switch (map) {
    case BlockMap::I: return {u, v};
    case BlockMap::M: return {n - u, v};
    case BlockMap::V: return {u, n - v};
    case BlockMap::R: return {n - u, n - v};
    case BlockMap::Q: return {v, n - u};
    case BlockMap::QBack: return {n - v, u};
  }
  throw std::logic_error("Unknown block map");
}

TilePixel InSymmetricTile(TileSymmetry symmetry, int n, TilePixel p) {
  switch (symmetry) {
    case TileSymmetry::AsCut: return p;
    case TileSymmetry::MainDiagonal: return {std::min(p.u, p.v), std::max(p.u, p.v)};
    case TileSymmetry::AntiDiagonal: return p.u + p.v <= n ? p : TilePixel{n - p.v, n - p.u};
  }
  throw std::logic_error("Unknown tile symmetry");
}

TilePixel SquareTilePixel(const detail::SquareLayout& layout, int side, int x, int y) {
  const BlockMap map = layout.At(x / side % layout.columns, y / side % layout.rows);
  const int n = side - 1;
  return InSymmetricTile(layout.tile, n, InBlock(map, n, x % side, y % side));
}

struct Matrix {
  i64 xx, xy, yx, yy;
};

// D M^j for j = 0 to 5, D = 2wh, each power from the one before:
// D M^(j+1) = (D M^j)(D M) / D, exactly.
Matrix PowerOfTurn(i64 w, i64 h, int j) {
  const i64 d = 2 * w * h;
  const Matrix m{w * h, w * w, -3 * h * h, w * h};
  Matrix p{d, 0, 0, d};
  for (int i = 0; i < j; ++i) {
    p = {(p.xx * m.xx + p.xy * m.yx) / d, (p.xx * m.xy + p.xy * m.yy) / d, (p.yx * m.xx + p.yy * m.yx) / d,
         (p.yx * m.xy + p.yy * m.yy) / d};
  }
  return p;
}

struct InHexagon {
  i64 dx, dy;  // doubled offset of the pixel's centre from the hexagon's centre
};

InHexagon FindHexagon(i64 w, i64 h, int x, int y) {
  const i64 b0 = FloorDiv(y, 3 * h);
  int found = 0;
  InHexagon result{};
  for (i64 b = b0 - 1; b <= b0 + 1; ++b) {
    const i64 a0 = FloorDiv(x - w * b, 2 * w);
    for (i64 a = a0 - 1; a <= a0 + 1; ++a) {
      const i64 dx = 2 * i64{x} + 1 - 2 * (2 * w * a + w * b);
      const i64 dy = 2 * i64{y} + 1 - 2 * (3 * h * b);
      if (std::abs(dx) < 2 * w && h * std::abs(dx) + w * std::abs(dy) < 4 * w * h) {
        result = {dx, dy};
        ++found;
      }
    }
  }
  if (found != 1) throw std::logic_error("A pixel not in exactly one hexagon");
  return result;
}

int SlotOf(i64 w, i64 h, InHexagon p) {
  if (w * std::abs(p.dy) < h * std::abs(p.dx)) return p.dx > 0 ? 0 : 3;
  if (p.dy < 0) return p.dx > 0 ? 1 : 2;
  return p.dx > 0 ? 5 : 4;
}

TilePixel HexagonalTilePixel(WallpaperGroup group, int side, int x, int y) {
  const detail::Hexagon hexagon = detail::HexagonOfTile(side);
  const i64 w = hexagon.w, h = hexagon.h, d = 2 * w * h;
  const InHexagon p = FindHexagon(w, h, x, y);
  const int slot = SlotOf(w, h, p);
  const Matrix back = PowerOfTurn(w, h, (6 - slot) % 6);  // M^-k = M^(6-k), as M^6 = I
  const i64 qx = back.xx * p.dx + back.xy * p.dy;
  i64 qy = back.yx * p.dx + back.yy * p.dy;
  const detail::SlotFold fold = detail::FoldOfSlot(group, slot, qy);
  qy *= fold.qySign;
  const TilePixel pixel{static_cast<int>(FloorDiv(qx, 2 * d)), static_cast<int>(FloorDiv(2 * h * d + qy, 2 * d))};
  const int n = side - 1;
  if (pixel.u < 0 || pixel.u > n || pixel.v < 0 || pixel.v > n) throw std::logic_error("A hexagon slot off the tile");
  return fold.halfTurned ? TilePixel{n - pixel.u, n - pixel.v} : pixel;
}

// The friezes' layouts, row by row, as the band's table has them: "I V"
// is one row of two blocks, "I / V" two rows of one.
struct FriezeRows {
  FriezeGroup frieze;
  const char* layout;
};
constexpr FriezeRows kFriezeRows[] = {
    {FriezeGroup::P1, "I"},       {FriezeGroup::P11g, "I V"}, {FriezeGroup::P1m1, "I M"},
    {FriezeGroup::P2, "I R"},     {FriezeGroup::P2mg, "I M V R"}, {FriezeGroup::P11m, "I / V"},
    {FriezeGroup::P2mm, "I M / V R"},
};

BlockMap MapNamed(char name) {
  switch (name) {
    case 'I': return BlockMap::I;
    case 'M': return BlockMap::M;
    case 'V': return BlockMap::V;
    case 'R': return BlockMap::R;
  }
  throw std::logic_error("Unknown block map in a frieze's table");
}

}  // namespace

TilePixel TilePixelOfFrieze(FriezeGroup frieze, int tileSide, int x, int y) {
  detail::CheckTileSide(tileSide);
  const auto rows = std::find_if(std::begin(kFriezeRows), std::end(kFriezeRows),
                                 [&](const FriezeRows& r) { return r.frieze == frieze; });
  if (rows == std::end(kFriezeRows)) throw std::logic_error("A frieze without a table");
  // The layout's rows split at " / ", each row's blocks at blanks.
  std::vector<std::vector<BlockMap>> blocks{{}};
  for (const char* c = rows->layout; *c != '\0'; ++c) {
    if (*c == '/') {
      blocks.emplace_back();
    } else if (*c != ' ') {
      blocks.back().push_back(MapNamed(*c));
    }
  }
  const int row = y / tileSide;
  if (x < 0 || y < 0 || row >= static_cast<int>(blocks.size())) throw std::invalid_argument("A pixel off the band");
  const std::vector<BlockMap>& maps = blocks[static_cast<std::size_t>(row)];
  const BlockMap map = maps[static_cast<std::size_t>(x / tileSide) % maps.size()];
  return InBlock(map, tileSide - 1, x % tileSide, y % tileSide);
}

TilePixel TilePixelOfGroup(WallpaperGroup group, int tileSide, int x, int y) {
  detail::CheckTileSide(tileSide);
  if (x < 0 || y < 0) throw std::invalid_argument("A pattern pixel lies right of and below the lattice origin");
  if (const auto layout = detail::SquareLayoutOf(group)) return SquareTilePixel(*layout, tileSide, x, y);
  return HexagonalTilePixel(group, tileSide, x, y);
}

}  // namespace mosalith::testing
