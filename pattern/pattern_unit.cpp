// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/pattern_unit.h"

#include <stdexcept>
#include <utility>

#include "pattern/compose.h"
#include "pattern/pattern_period.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"

namespace mosalith {
namespace {

// Produces repeat units by two routes, chosen by the design's kind. A window method is composed as
// a full window view, from which the top-left period is cropped; a group or frieze first has its
// tile resampled from the picture, and the unit is then built from that tile alone. Either route
// can start from a whole picture or from a region of one, and the overloads that take an rvalue
// own their source so that they can release it early. Asking a kind for a step of the other route
// throws std::invalid_argument.
[[noreturn]] void NoTileOfItsOwn() { throw std::invalid_argument("A window method has no tile of its own"); }

void RequireMethod(const PatternDesign& design) {
  if (!design.Method()) throw std::invalid_argument("Only a window method has a window view");
}

// The view's top-left period, which repeats seamlessly.
RasterImage TopLeftPeriod(const RasterImage& view, PatternPeriod period) {
  // The period must fit inside the view. It does: no method's period is wider than 160 or higher
  // than 240, and the smaller view is 320 x 320.
  RasterImage unit = RasterImage::Sized(period.width, period.height, PixelDepth::Bits24);
  CopyArea(unit, Rect{0, 0, period.width, period.height}, view, Rect{0, 0, period.width, period.height});
  return unit;
}

// A group's tile, from the whole picture or from a region of it.
template <typename Picture>
RasterImage TileOf(const PatternDesign& design, const Picture& picture, int cutX, int cutY) {
  const auto cutOut = [&] {
    const PatternDesign::ScaledCutOut tile = design.CutOutAtScale(cutX, cutY);
    return ResampleArea(picture, tile.view.width, tile.view.height, tile.area, design.HowResampled());
  };
  // The return type is spelled out because this branch only throws: it would otherwise deduce
  // void, and std::visit needs one type from all branches.
  return std::visit(ByKind{[](PatternMethod) -> RasterImage { NoTileOfItsOwn(); },
                           [&](WallpaperGroup) { return cutOut(); }, [&](FriezeGroup) { return cutOut(); }},
                    design.What());
}

// The picture brought to the 480 x 360 view, of which the composer reads
// only the cut-out's square: that square is taken from the region, the rest
// stays white.
RasterImage ViewUnderCutOut(const PictureRegion& region, int cutX, int cutY) {
  const Rect cutOut = CutOutInView(cutX, cutY);
  RasterImage view = RasterImage::Sized(kViewWidth, kViewHeight);
  // Nearest is named here because a method's design holds Box, which is not its stretch. The
  // square lands at its own place in the view, so the composer can be given the same cutX and
  // cutY.
  Stamp(view, cutOut.left, cutOut.top, ResampleArea(region, kViewWidth, kViewHeight, cutOut, Resampling::Nearest));
  return view;
}

}  // namespace

RasterImage MethodView(const PatternDesign& design, const RasterImage& picture, int cutX, int cutY) {
  RequireMethod(design);
  // Fresh holders: the window's keep state between patterns, which a unit
  // made on its own must not inherit.
  PictureHolder tile(kTileSize, kTileSize);
  PictureHolder rosette(2 * kTileSize, 2 * kTileSize);
  const int size = PatternViewSize(design.Fields());
  return ComposePattern(PatternRequest{.source = picture,
                                       .cutX = cutX,
                                       .cutY = cutY,
                                       .design = design,
                                       .viewWidth = size,
                                       .viewHeight = size,
                                       .tileHolder = tile,
                                       .rosetteHolder = rosette});
}

RasterImage MethodView(const PatternDesign& design, const PictureRegion& region, int cutX, int cutY) {
  RequireMethod(design);
  if (region.Whole()) return MethodView(design, region.pixels, cutX, cutY);
  return MethodView(design, ViewUnderCutOut(region, cutX, cutY), cutX, cutY);
}

RasterImage DesignTile(const PatternDesign& design, const RasterImage& picture, int cutX, int cutY) {
  return TileOf(design, picture, cutX, cutY);
}

RasterImage DesignTile(const PatternDesign& design, const PictureRegion& region, int cutX, int cutY) {
  return TileOf(design, region, cutX, cutY);
}

// Only the kind is taken from the design, not its scale, so the tile must already be 80 x scale
// pixels square for the unit to agree with UnitSize().
RasterImage RepeatUnitOfTile(const PatternDesign& design, const RasterImage& tile) {
  return std::visit(ByKind{[](PatternMethod) -> RasterImage { NoTileOfItsOwn(); },
                           [&](WallpaperGroup group) { return BuildRepeatUnit(group, tile); },
                           [&](FriezeGroup frieze) { return BuildFriezeUnit(frieze, tile); }},
                    design.What());
}

RasterImage RepeatUnit(const PatternDesign& design, const RasterImage& picture, int cutX, int cutY) {
  const auto fromTile = [&] { return RepeatUnitOfTile(design, DesignTile(design, picture, cutX, cutY)); };
  return std::visit(
      ByKind{[&](PatternMethod) { return TopLeftPeriod(MethodView(design, picture, cutX, cutY), design.UnitSize()); },
             [&](WallpaperGroup) { return fromTile(); }, [&](FriezeGroup) { return fromTile(); }},
      design.What());
}

// Wraps the picture as a region to share the releasing overload below; the caller's image is moved
// from.
RasterImage RepeatUnit(const PatternDesign& design, RasterImage&& picture, int cutX, int cutY) {
  return RepeatUnit(design, WholePicture(std::move(picture)), cutX, cutY);
}

RasterImage RepeatUnit(const PatternDesign& design, PictureRegion&& region, int cutX, int cutY) {
  // Taking the region into a local ends the caller's hold on the pixels, so they are freed at the
  // latest when this call returns, even if a step throws.
  PictureRegion held = std::move(region);
  const auto fromTile = [&] {
    const RasterImage tile = DesignTile(design, held, cutX, cutY);
    // Must follow the tile, which is read from these pixels. Dropping them here keeps a large
    // source from sharing memory with the finished unit; the lambda can therefore run only once.
    held.pixels = RasterImage();
    return RepeatUnitOfTile(design, tile);
  };
  return std::visit(ByKind{[&](PatternMethod) {
                             return TopLeftPeriod(MethodView(design, held, cutX, cutY), design.UnitSize());
                           },
                           [&](WallpaperGroup) { return fromTile(); }, [&](FriezeGroup) { return fromTile(); }},
                    design.What());
}

}  // namespace mosalith
