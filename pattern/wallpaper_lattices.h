// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lattices behind the wallpaper groups, shared by the repeat-unit
// builders and the tests' pixel-by-pixel reference. Internal.

#include <array>
#include <cstdint>
#include <optional>

#include "pattern/frieze_groups.h"
#include "pattern/wallpaper_groups.h"
#include "raster/raster_image.h"

namespace mosalith::detail {

// What an N x N block of a square layout shows at its local pixel (u, v),
// with n = N - 1: I (u, v), M (n-u, v), V (u, n-v), R (n-u, n-v),
// Q (v, n-u) the quarter turn clockwise, QBack (n-v, u) the one back.
enum class BlockMap : std::uint8_t { I, M, V, R, Q, QBack };

// The tile the blocks are cut from: the tile itself, or made symmetric
// about its main diagonal (the half below it kept, the diagonal once) or
// about its other diagonal (the half above it kept).
enum class TileSymmetry : std::uint8_t { AsCut, MainDiagonal, AntiDiagonal };

struct SquareLayout {
  int columns = 1;  // in blocks
  int rows = 1;
  TileSymmetry tile = TileSymmetry::AsCut;
  std::array<BlockMap, 8> blocks{};  // row by row

  BlockMap At(int column, int row) const { return blocks[static_cast<std::size_t>(row * columns + column)]; }
};

// The block layout of a square or rectangular group; nothing for the five
// hexagonal ones.
std::optional<SquareLayout> SquareLayoutOf(WallpaperGroup group);

// A frieze's period as a square layout: one row of blocks, or two where
// the band has a mirror along it.
SquareLayout FriezeLayoutOf(FriezeGroup group);

// Fails unless the side is a positive multiple of 80.
void CheckTileSide(int tileSide);

// The integer hexagon for a tile of side N: h = N / 2 and w the odd integer
// nearest to h sqrt(3). Centres lie at (2w a + w b, 3h b); each hexagon has
// the corners (+-w, +-h) and (0, +-2h) about its centre.
struct Hexagon {
  int w = 0;
  int h = 0;
};
Hexagon HexagonOfTile(int tileSide);

// How a group folds a pixel brought back to slot 0 before the tile is read:
// qy is multiplied by qySign, and the tile is read turned half round where
// halfTurned.
struct SlotFold {
  int qySign = 1;
  bool halfTurned = false;
};
SlotFold FoldOfSlot(WallpaperGroup group, int slot, std::int64_t qy);

RasterImage BuildSquareUnit(const SquareLayout& layout, const RasterImage& tile);
RasterImage BuildHexagonalUnit(WallpaperGroup group, const RasterImage& tile);

}  // namespace mosalith::detail
