// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 7 frieze groups: bands for borders that repeat along x only, built
// from the square tile of side N = 80K with the wallpaper groups' block
// maps, so that every symmetry of a band is a pixel permutation. Plain C++.

#include <optional>
#include <span>
#include <string_view>

#include "pattern/pattern_period.h"
#include "raster/raster_image.h"

namespace mosalith {

enum class FriezeGroup { P1, P11g, P1m1, P2, P2mg, P11m, P2mm };

// A frieze's short international symbol (the band along x), its orbifold
// signature, and what repeats in it in a few words.
struct FriezeGroupInfo {
  FriezeGroup group;
  std::string_view name;      // "p1", "p11g", "p2mm", ...
  std::string_view orbifold;  // "∞∞", "*22∞", ...
  std::string_view english;
  std::string_view german;
};

// All 7 in the order of FriezeGroup.
std::span<const FriezeGroupInfo> FriezeGroups();

const FriezeGroupInfo& InfoOf(FriezeGroup group);

// The frieze with this name, in any letter case; nothing for any other name.
std::optional<FriezeGroup> FindFriezeGroup(std::string_view name);

// One period of the band for a tile of side tileSide (a multiple of 80):
// N, 2N or 4N wide, N high or 2N for the two with a mirror along the band.
PatternPeriod RepeatUnitOfFrieze(FriezeGroup group, int tileSide);

// One period of the band (device depth) from a square device-depth tile.
RasterImage BuildFriezeUnit(FriezeGroup group, const RasterImage& tile);

}  // namespace mosalith
