// SPDX-License-Identifier: GPL-3.0-or-later
// The square and rectangular groups' repeat units: blocks of the tile as
// it is, mirrored or turned, laid out row by row.

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/tile_transforms.h"
#include "wallpaper_lattices.h"

namespace mosalith::detail {
namespace {

// A turned copy walks down the source's columns: chunks of this many rows
// and columns keep the columns it reads in the cache.
constexpr int kChunk = 64;

constexpr Orientation kTransposed{0, 1, 0, 1, 0, 0};                      // (v, u)
constexpr Orientation kTransposedAcrossAntiDiagonal{0, -1, 1, -1, 0, 1};  // (n-v, n-u)

std::uint8_t* PixelAddress(RasterImage& image, int x, int y) { return image.Row(y) + 4 * std::ptrdiff_t{x}; }
const std::uint8_t* PixelAddress(const RasterImage& image, int x, int y) {
  return image.Row(y) + 4 * std::ptrdiff_t{x};
}

// Target pixel (left + u, top + v) becomes the square's pixel that the
// orientation puts at (u, v), for u from firstColumn(v) to the square's
// side, chunk by chunk.
template <typename FirstColumn>
void CopyOrientedByChunks(const RasterImage& square, Orientation o, RasterImage& target, int left, int top,
                          FirstColumn firstColumn) {
  const int side = square.Width();
  const int last = side - 1;
  const std::ptrdiff_t step = 4 * std::ptrdiff_t{o.xu} + (square.Row(1) - square.Row(0)) * o.yu;
  for (int v0 = 0; v0 < side; v0 += kChunk) {
    const int vEnd = std::min(v0 + kChunk, side);
    for (int u0 = 0; u0 < side; u0 += kChunk) {
      const int uEnd = std::min(u0 + kChunk, side);
      for (int v = v0; v < vEnd; ++v) {
        const int uBegin = std::max(u0, firstColumn(v));
        if (uBegin >= uEnd) continue;
        const std::uint8_t* from =
            PixelAddress(square, o.xu * uBegin + o.xv * v + o.xEnd * last, o.yu * uBegin + o.yv * v + o.yEnd * last);
        std::uint8_t* to = PixelAddress(target, left + uBegin, top + v);
        for (int u = uBegin; u < uEnd; ++u, from += step, to += 4) std::memcpy(to, from, 4);
      }
    }
  }
}

// Target pixel (i, j) of a 4 x 4 block becomes source pixel from + i stepU
// + j stepV, where stepV is one pixel either way: four source rows of four
// pixels each, transposed.
void CopyFourByFour(const std::uint8_t* from, std::ptrdiff_t stepU, std::ptrdiff_t stepV, std::uint8_t* to,
                    std::ptrdiff_t toRowStep) {
#if defined(__SSE2__)
  __m128i rows[4];
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t* row = from + i * stepU;
    rows[i] = stepV > 0 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(row))
                        : _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row - 12)), 0x1B);
  }
  const __m128i low01 = _mm_unpacklo_epi32(rows[0], rows[1]), low23 = _mm_unpacklo_epi32(rows[2], rows[3]);
  const __m128i high01 = _mm_unpackhi_epi32(rows[0], rows[1]), high23 = _mm_unpackhi_epi32(rows[2], rows[3]);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi64(low01, low23));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + toRowStep), _mm_unpackhi_epi64(low01, low23));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * toRowStep), _mm_unpacklo_epi64(high01, high23));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * toRowStep), _mm_unpackhi_epi64(high01, high23));
#else
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) std::memcpy(to + j * toRowStep + 4 * i, from + i * stepU + j * stepV, 4);
  }
#endif
}

// A whole square turned a quarter either way onto the target at (left,
// top), four by four pixels: each four pixels read lie side by side in a
// source row, and each four written in a target row. The side is a
// multiple of 80.
void CopyTurnedByBlocks(const RasterImage& square, Orientation o, RasterImage& target, int left, int top) {
  const int side = square.Width();
  const int last = side - 1;
  const std::ptrdiff_t rowStep = square.Row(1) - square.Row(0);
  const std::ptrdiff_t stepU = 4 * std::ptrdiff_t{o.xu} + rowStep * o.yu;
  const std::ptrdiff_t stepV = 4 * std::ptrdiff_t{o.xv} + rowStep * o.yv;
  const std::ptrdiff_t targetRowStep = target.Row(1) - target.Row(0);
  for (int v0 = 0; v0 < side; v0 += kChunk) {
    for (int u0 = 0; u0 < side; u0 += kChunk) {
      for (int v = v0; v < std::min(v0 + kChunk, side); v += 4) {
        for (int u = u0; u < std::min(u0 + kChunk, side); u += 4) {
          const std::uint8_t* from =
              PixelAddress(square, o.xu * u + o.xv * v + o.xEnd * last, o.yu * u + o.yv * v + o.yEnd * last);
          std::uint8_t* to = PixelAddress(target, left + u, top + v);
          CopyFourByFour(from, stepU, stepV, to, targetRowStep);
        }
      }
    }
  }
}

// The tile made symmetric about a diagonal: the kept half copied row by
// row, the other half its mirror image.
RasterImage SymmetricTile(const RasterImage& tile, TileSymmetry symmetry) {
  const int side = tile.Width();
  const bool main = symmetry == TileSymmetry::MainDiagonal;
  RasterImage result;
  result.Recreate(side, side);  // both halves are written below
  for (int v = 0; v < side; ++v) {
    const int kept = main ? v + 1 : side - v;
    std::memcpy(result.Row(v), tile.Row(v), 4 * static_cast<std::size_t>(kept));
  }
  if (main) {
    CopyOrientedByChunks(tile, kTransposed, result, 0, 0, [](int v) { return v + 1; });
  } else {
    CopyOrientedByChunks(tile, kTransposedAcrossAntiDiagonal, result, 0, 0, [side](int v) { return side - v; });
  }
  return result;
}

void CopyReversed(const std::uint8_t* from, std::uint8_t* to, int count) {
  for (int u = 0; u < count; ++u) std::memcpy(to + 4 * u, from + 4 * (count - 1 - u), 4);
}

bool IsTurn(BlockMap map) { return map == BlockMap::Q || map == BlockMap::QBack; }
bool ReadsRowsUpward(BlockMap map) { return map == BlockMap::V || map == BlockMap::R; }
bool ReversesRows(BlockMap map) { return map == BlockMap::M || map == BlockMap::R; }

}  // namespace

RasterImage BuildSquareUnit(const SquareLayout& layout, const RasterImage& tile) {
  const RasterImage symmetric = layout.tile == TileSymmetry::AsCut ? RasterImage{} : SymmetricTile(tile, layout.tile);
  const RasterImage& source = layout.tile == TileSymmetry::AsCut ? tile : symmetric;
  const int side = source.Width();
  RasterImage unit;
  unit.Recreate(layout.columns * side, layout.rows * side);  // the blocks cover it
  const auto rowBytes = 4 * static_cast<std::size_t>(side);
  // Each tile row is reversed once, where it first lands; later blocks copy it from there.
  std::vector<const std::uint8_t*> reversedAt(static_cast<std::size_t>(side), nullptr);
  for (int r = 0; r < layout.rows; ++r) {
    for (int c = 0; c < layout.columns; ++c) {
      const BlockMap map = layout.At(c, r);
      if (!IsTurn(map)) continue;
      const Orientation turn = map == BlockMap::Q ? kTurnedClockwise : kTurnedCounterclockwise;
      CopyTurnedByBlocks(source, turn, unit, c * side, r * side);
    }
    for (int v = 0; v < side; ++v) {
      std::uint8_t* row = unit.Row(r * side + v);
      for (int c = 0; c < layout.columns; ++c) {
        const BlockMap map = layout.At(c, r);
        if (IsTurn(map)) continue;
        const int sourceRow = ReadsRowsUpward(map) ? side - 1 - v : v;
        std::uint8_t* to = row + c * rowBytes;
        const std::uint8_t*& reversed = reversedAt[static_cast<std::size_t>(sourceRow)];
        if (!ReversesRows(map)) {
          std::memcpy(to, source.Row(sourceRow), rowBytes);
        } else if (reversed != nullptr) {
          std::memcpy(to, reversed, rowBytes);
        } else {
          CopyReversed(source.Row(sourceRow), to, side);
          reversed = to;
        }
      }
    }
  }
  return unit;
}

}  // namespace mosalith::detail
