// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The repeat units that patterns of any size are written from, for a
// design and the cut-out of a picture. The renderer and the window's export
// both start here, so that the same choices give the same pixels.

#include "pattern/pattern_design.h"
#include "raster/picture_region.h"
#include "raster/raster_image.h"

namespace mosalith {

// The design's repeat unit for the cut-out at (cutX, cutY) of the picture's
// 480 x 360 view, the picture at any size: repeated in both directions from
// the top-left corner, it gives the pattern over any size. Its size is the
// design's UnitSize().
RasterImage RepeatUnit(const PatternDesign& design, const RasterImage& picture, int cutX, int cutY);

// The same, for a caller that needs the picture no more: its memory goes as
// soon as the design has read what it needs (for a group, once its tile is
// taken), before the unit is built.
RasterImage RepeatUnit(const PatternDesign& design, RasterImage&& picture, int cutX, int cutY);

// The same from a region of an opaque picture that holds what the design
// reads (PictureArea), such as a camera photo decoded only there: the same
// unit as from the whole picture. The region's pixels go once the design
// has read them. Fails with std::invalid_argument when the region falls
// short.
RasterImage RepeatUnit(const PatternDesign& design, PictureRegion&& region, int cutX, int cutY);

// A window method's pattern as the window shows it: 320 x 320 for 16 fields,
// 480 x 480 for 36. Fails with std::invalid_argument for a group.
RasterImage MethodView(const PatternDesign& design, const RasterImage& picture, int cutX, int cutY);
RasterImage MethodView(const PatternDesign& design, const PictureRegion& region, int cutX, int cutY);

// A group's two steps: its tile, the cut-out read from the picture at the
// design's scale and resampling (CutOutAtScale), and the unit built from
// that tile. Both fail with std::invalid_argument for a window method.
RasterImage DesignTile(const PatternDesign& design, const RasterImage& picture, int cutX, int cutY);
RasterImage DesignTile(const PatternDesign& design, const PictureRegion& region, int cutX, int cutY);
RasterImage RepeatUnitOfTile(const PatternDesign& design, const RasterImage& tile);

}  // namespace mosalith
