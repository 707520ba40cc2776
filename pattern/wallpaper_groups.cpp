// SPDX-License-Identifier: GPL-3.0-or-later
#include "wallpaper_groups.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "group_catalogue.h"
#include "wallpaper_lattices.h"

namespace mosalith {
namespace {

using G = WallpaperGroup;

// Each row names its group: the words stay with the group they describe.
constexpr std::array<WallpaperGroupInfo, 17> kGroups = {{
    {G::P1, "p1", "o", "translations only", "nur Verschiebungen"},
    {G::P2, "p2", "2222", "half-turns", "Halbdrehungen"},
    {G::Pm, "pm", "**", "mirrors in one direction", "Spiegelungen in einer Richtung"},
    {G::Pg, "pg", "××", "glide reflections in one direction", "Gleitspiegelungen in einer Richtung"},
    {G::Cm, "cm", "*×", "mirrors and glides in one direction", "Spiegelungen und Gleitspiegelungen in einer Richtung"},
    {G::Pmm, "pmm", "*2222", "mirrors in two directions", "Spiegelungen in zwei Richtungen"},
    {G::Pmg, "pmg", "22*", "mirrors in one direction, glides across them",
     "Spiegelungen in einer Richtung, Gleitspiegelungen quer dazu"},
    {G::Pgg, "pgg", "22×", "glides in two directions, half-turns", "Gleitspiegelungen in zwei Richtungen, Halbdrehungen"},
    {G::Cmm, "cmm", "2*22", "mirrors in two directions, half-turns between them",
     "Spiegelungen in zwei Richtungen, Halbdrehungen dazwischen"},
    {G::P4, "p4", "442", "quarter turns", "Vierteldrehungen"},
    {G::P4m, "p4m", "*442", "quarter turns, mirrors in four directions", "Vierteldrehungen und Spiegelungen"},
    {G::P4g, "p4g", "4*2", "quarter turns, diagonal mirrors off their centres",
     "Vierteldrehungen, Spiegelachsen neben den Drehpunkten"},
    {G::P3, "p3", "333", "turns by a third", "Dritteldrehungen"},
    {G::P3m1, "p3m1", "*333", "turns by a third, all their centres on mirrors",
     "Dritteldrehungen, alle Drehpunkte auf Spiegelachsen"},
    {G::P31m, "p31m", "3*3", "turns by a third, some of their centres off the mirrors",
     "Dritteldrehungen, nicht alle Drehpunkte auf Spiegelachsen"},
    {G::P6, "p6", "632", "turns by a sixth", "Sechsteldrehungen"},
    {G::P6m, "p6m", "*632", "turns by a sixth, mirrors in six directions", "Sechsteldrehungen und Spiegelungen"},
}};

// InfoOf indexes the table by the enum's value, so a row out of place would hand out another
// group's words; the check stops the build instead.
static_assert(detail::RowsInOrder(kGroups));

}  // namespace

std::span<const WallpaperGroupInfo> WallpaperGroups() { return kGroups; }

// The enum's value is the row number; at() throws std::out_of_range for a value cast from beyond
// the 17 rows.
const WallpaperGroupInfo& InfoOf(WallpaperGroup group) { return kGroups.at(static_cast<std::size_t>(group)); }

std::optional<WallpaperGroup> FindWallpaperGroup(std::string_view name) {
  return detail::FindByName(WallpaperGroups(), name);
}

// Gives the unit's size without building it, choosing between square and hexagonal layout by the
// same test as BuildRepeatUnit. With a tile side of 80, cmm is 4 * 80 by 2 * 80, that is 320 x
// 160.
PatternPeriod RepeatUnitOfGroup(WallpaperGroup group, int tileSide) {
  detail::CheckTileSide(tileSide);
  if (const auto layout = detail::SquareLayoutOf(group)) {
    return {layout->columns * tileSide, layout->rows * tileSide};
  }
  // For a side of 80 the hexagon has w = 69 and h = 40, so the unit is 138 x 240.
  const detail::Hexagon hexagon = detail::HexagonOfTile(tileSide);
  return {2 * hexagon.w, 6 * hexagon.h};
}

RasterImage BuildRepeatUnit(WallpaperGroup group, const RasterImage& tile) {
  // Squareness is settled first, so the width alone can stand for the side in the check that
  // follows.
  if (tile.Width() != tile.Height() || tile.Depth() != PixelDepth::Device) {
    throw std::invalid_argument("A wallpaper group needs a square device-depth tile");
  }
  detail::CheckTileSide(tile.Width());
  if (const auto layout = detail::SquareLayoutOf(group)) return detail::BuildSquareUnit(*layout, tile);
  return detail::BuildHexagonalUnit(group, tile);
}

namespace detail {

// An empty result is an answer, not an error: the five groups with turns by a third or a sixth
// reach the default, and callers then take the hexagonal path. Each list holds columns times rows
// maps.
std::optional<SquareLayout> SquareLayoutOf(WallpaperGroup group) {
  using enum BlockMap;
  constexpr TileSymmetry kT = TileSymmetry::AsCut;
  switch (group) {
    case G::P1: return SquareLayout{1, 1, kT, {I}};
    case G::P2: return SquareLayout{2, 1, kT, {I, R}};
    case G::Pm: return SquareLayout{2, 1, kT, {I, M}};
    case G::Pg: return SquareLayout{1, 2, kT, {I, M}};
    case G::Cm: return SquareLayout{2, 2, kT, {I, M, M, I}};
    case G::Pmm: return SquareLayout{2, 2, kT, {I, M, V, R}};
    case G::Pmg: return SquareLayout{2, 2, kT, {I, M, R, V}};
    case G::Pgg: return SquareLayout{2, 2, kT, {I, V, M, R}};
    // The second four maps are the first four rotated by two places, which is why this group needs
    // eight blocks where the others need at most four.
    case G::Cmm: return SquareLayout{4, 2, kT, {I, R, V, M, V, M, I, R}};
    case G::P4: return SquareLayout{2, 2, kT, {I, Q, QBack, R}};
    // The maps are those of pmm; only the symmetry asked of the tile tells the two groups apart.
    // In the same way p4g shares its maps with pgg.
    case G::P4m: return SquareLayout{2, 2, TileSymmetry::MainDiagonal, {I, M, V, R}};
    case G::P4g: return SquareLayout{2, 2, TileSymmetry::AntiDiagonal, {I, V, M, R}};
    default: return std::nullopt;
  }
}

void CheckTileSide(int tileSide) {
  // Zero would pass the remainder test, so the lower bound is what rejects it. Multiples of 80
  // also keep the halving in HexagonOfTile exact.
  if (tileSide < 80 || tileSide % 80 != 0) throw std::invalid_argument("A wallpaper tile's side is a multiple of 80");
}

Hexagon HexagonOfTile(int tileSide) {
  const int h = tileSide / 2;
  // h sqrt(3) is never a whole number, so the odd integer nearest to it is
  // its floor when that is odd, else the floor plus one.
  const std::int64_t square = 3 * std::int64_t{h} * h;
  // The floating-point root is only a first guess; the two loops settle the exact floor in
  // integers, whichever way the rounding went.
  auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(square)));
  while (root * root > square) --root;
  while ((root + 1) * (root + 1) <= square) ++root;
  // Setting the lowest bit keeps an odd floor and raises an even one by one: side 80 gives floor
  // 69 and w = 69, side 160 gives floor 138 and w = 139.
  return {static_cast<int>(root | 1), h};
}

SlotFold FoldOfSlot(WallpaperGroup group, int slot, std::int64_t qy) {
  const bool odd = slot % 2 == 1;
  // A qy of 5 gives -1 and a qy of -5 gives 1, both leading to -5; zero takes 1.
  const int towardsTop = qy > 0 ? -1 : 1;  // the sign that makes qy at most 0
  switch (group) {
    case G::P3: return {1, odd};
    case G::P3m1: return {odd ? -1 : 1, false};
    // Odd slots take the opposite sign, which brings qy to at least 0 instead; p3m1 above goes by
    // the slot alone and p6m below by qy alone.
    case G::P31m: return {odd ? -towardsTop : towardsTop, false};
    case G::P6m: return {towardsTop, false};
    default: return {1, false};
  }
}

}  // namespace detail
}  // namespace mosalith
