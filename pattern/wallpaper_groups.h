// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 17 plane symmetry groups built from a square tile of side N = 80K:
// each group's repeat unit, exact with integer arithmetic only, so every
// symmetry of a group is a pixel permutation. Plain C++, no Qt.

#include <optional>
#include <span>
#include <string_view>

#include "pattern/pattern_period.h"
#include "raster/raster_image.h"

namespace mosalith {

enum class WallpaperGroup { P1, P2, Pm, Pg, Cm, Pmm, Pmg, Pgg, Cmm, P4, P4m, P4g, P3, P3m1, P31m, P6, P6m };

// A group's short international symbol and orbifold signature, and what
// repeats in it in a few words: in English for --help, in German for the
// export dialog and the sheet.
struct WallpaperGroupInfo {
  WallpaperGroup group;
  std::string_view name;      // "p1", "p4m", "p31m", ...
  std::string_view orbifold;  // "o", "*442", "3*3", ...
  std::string_view english;  // "quarter turns, mirrors in four directions"
  std::string_view german;   // "Vierteldrehungen und Spiegelungen"
};

// All 17 in the order of WallpaperGroup: square and rectangular lattices
// first, then the hexagonal ones.
std::span<const WallpaperGroupInfo> WallpaperGroups();

// The names of this group.
const WallpaperGroupInfo& InfoOf(WallpaperGroup group);

// The group with this name, in any letter case; nothing for any other name.
std::optional<WallpaperGroup> FindWallpaperGroup(std::string_view name);

// The repeat unit's size for a tile of side tileSide (a multiple of 80).
PatternPeriod RepeatUnitOfGroup(WallpaperGroup group, int tileSide);

// The repeat unit (device depth) of the group's pattern from a square
// device-depth tile; the pattern's lattice origin is the unit's top-left.
RasterImage BuildRepeatUnit(WallpaperGroup group, const RasterImage& tile);

}  // namespace mosalith
