// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The repeats of textile printing (fabric, wallpaper, gift wrap), laid over
// any design's repeat unit: straight, each unit beside and below the last;
// half-drop, each column of units half a unit lower than the column to its
// left; half-brick, each row half a unit further right than the row above.
// The pattern's top-left unit stays where it is. Either half repeat is
// again a straight repeat of a larger unit, which this builds, so every
// writer (PNG, PDF, SVG...) stays a writer of straight repeats. Of a
// design's symmetry elements, those survive a layout whose pixel map keeps
// the layout's unit (of a unit built from a tile of noise) as it is: a
// mirror along the columns of a half-drop does, a quarter turn does not.

#include "pattern/pattern_period.h"
#include "raster/raster_image.h"

namespace mosalith {

enum class RepeatLayout { Straight, HalfDrop, HalfBrick };

// Half a side, as the repeats shift by it: rounded down. In a half-drop of
// a unit 5 rows high the second column lies 2 rows lower than the first,
// and the third 3 rows lower than the second, level with the first again;
// a half-brick likewise across.
constexpr int HalfOf(int side) { return side / 2; }

// The size of the layout's unit: the unit's own (straight), two side by
// side (half-drop) or two one above the other (half-brick).
PatternPeriod UnitSizeInLayout(PatternPeriod unit, RepeatLayout layout);

// The layout's unit, which repeats straight from the top-left corner:
// half-drop, the unit and beside it the unit moved down by HalfOf(height)
// (its rows wrapping round); half-brick, the unit and under it the unit
// moved right by HalfOf(width). The unit comes back as it is for straight.
RasterImage UnitInLayout(RasterImage unit, RepeatLayout layout);

}  // namespace mosalith
