// SPDX-License-Identifier: GPL-3.0-or-later
#include "frieze_groups.h"

#include <array>
#include <stdexcept>

#include "group_catalogue.h"
#include "wallpaper_lattices.h"

namespace mosalith {
namespace {

using F = FriezeGroup;

// Describes the seven friezes and builds one period of a band from a square tile. The table holds
// the names, while FriezeLayoutOf holds each group's grid of tile copies. RepeatUnitOfFrieze and
// BuildFriezeUnit both read that grid, so the announced size and the built picture rest on the
// same layout.
constexpr std::array<FriezeGroupInfo, 7> kFriezes = {{
    {F::P1, "p1", "∞∞", "translations only", "nur Verschiebungen"},
    {F::P11g, "p11g", "∞×", "a glide along the band", "Gleitspiegelung längs des Bandes"},
    {F::P1m1, "p1m1", "*∞∞", "mirrors across the band", "Spiegelachsen quer zum Band"},
    {F::P2, "p2", "22∞", "half-turns", "Halbdrehungen"},
    {F::P2mg, "p2mg", "2*∞", "mirrors across, half-turns between them, a glide along",
     "Spiegelachsen quer, Halbdrehungen dazwischen, Gleitspiegelung"},
    {F::P11m, "p11m", "∞*", "a mirror along the band", "Spiegelachse längs des Bandes"},
    {F::P2mm, "p2mm", "*22∞", "mirrors along and across, half-turns where they cross",
     "Spiegelachsen längs und quer, Halbdrehungen an den Kreuzungen"},
}};

// InfoOf uses the enum value as the row index, so a misplaced row must stop the build.
static_assert(detail::RowsInOrder(kFriezes));

}  // namespace

std::span<const FriezeGroupInfo> FriezeGroups() { return kFriezes; }

// A value outside the enum makes at() throw std::out_of_range.
const FriezeGroupInfo& InfoOf(FriezeGroup group) { return kFriezes.at(static_cast<std::size_t>(group)); }

// Passes the span, not the array, because FindByName deduces its row type from a std::span.
std::optional<FriezeGroup> FindFriezeGroup(std::string_view name) { return detail::FindByName(FriezeGroups(), name); }

PatternPeriod RepeatUnitOfFrieze(FriezeGroup group, int tileSide) {
  // Checked before multiplying; a side of 80 then gives p2mg 4 x 80 = 320 by 80.
  detail::CheckTileSide(tileSide);
  const detail::SquareLayout layout = detail::FriezeLayoutOf(group);
  return {layout.columns * tileSide, layout.rows * tileSide};
}

RasterImage BuildFriezeUnit(FriezeGroup group, const RasterImage& tile) {
  if (tile.Width() != tile.Height() || tile.Depth() != PixelDepth::Device) {
    throw std::invalid_argument("A frieze needs a square device-depth tile");
  }
  // The tile is known to be square here, so its width stands for both sides.
  detail::CheckTileSide(tile.Width());
  return detail::BuildSquareUnit(detail::FriezeLayoutOf(group), tile);
}

namespace detail {

SquareLayout FriezeLayoutOf(FriezeGroup group) {
  using enum BlockMap;
  constexpr TileSymmetry kT = TileSymmetry::AsCut;
  // Each case lists columns x rows maps. p11g and p11m share the same two and differ only in
  // placing them side by side or stacked.
  switch (group) {
    case F::P1: return SquareLayout{1, 1, kT, {I}};
    case F::P11g: return SquareLayout{2, 1, kT, {I, V}};
    case F::P1m1: return SquareLayout{2, 1, kT, {I, M}};
    case F::P2: return SquareLayout{2, 1, kT, {I, R}};
    case F::P2mg: return SquareLayout{4, 1, kT, {I, M, V, R}};
    case F::P11m: return SquareLayout{1, 2, kT, {I, V}};
    case F::P2mm: return SquareLayout{2, 2, kT, {I, M, V, R}};
  }
  // Reached only by a value that names no enumerator.
  throw std::invalid_argument("Unknown frieze group");
}

}  // namespace detail
}  // namespace mosalith
