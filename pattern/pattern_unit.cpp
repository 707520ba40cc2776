#include "pattern/pattern_unit.h"

#include <stdexcept>
#include <utility>

#include "pattern/compose.h"
#include "pattern/pattern_period.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"

namespace mosalith {
namespace {

[[noreturn]] void NoTileOfItsOwn() { throw std::invalid_argument("A window method has no tile of its own"); }

// The view's top-left period, which repeats seamlessly.
RasterImage TopLeftPeriod(const RasterImage& view, PatternPeriod period) {
  RasterImage unit = RasterImage::Sized(period.width, period.height, PixelDepth::Bits24);
  CopyArea(unit, Rect{0, 0, period.width, period.height}, view, Rect{0, 0, period.width, period.height});
  return unit;
}

}  // namespace

RasterImage MethodView(const PatternDesign& design, const RasterImage& picture, int cutX, int cutY) {
  if (!design.Method()) throw std::invalid_argument("Only a window method has a window view");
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

RasterImage DesignTile(const PatternDesign& design, const RasterImage& picture, int cutX, int cutY) {
  const auto cutOut = [&] {
    const PatternDesign::ScaledCutOut tile = design.CutOutAtScale(cutX, cutY);
    return ResampleArea(picture, tile.view.width, tile.view.height, tile.area, design.HowResampled());
  };
  return std::visit(ByKind{[](PatternMethod) -> RasterImage { NoTileOfItsOwn(); },
                           [&](WallpaperGroup) { return cutOut(); }, [&](FriezeGroup) { return cutOut(); }},
                    design.What());
}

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

RasterImage RepeatUnit(const PatternDesign& design, RasterImage&& picture, int cutX, int cutY) {
  RasterImage held = std::move(picture);
  const auto fromTile = [&] {
    const RasterImage tile = DesignTile(design, held, cutX, cutY);
    held = RasterImage();
    return RepeatUnitOfTile(design, tile);
  };
  return std::visit(ByKind{[&](PatternMethod) { return RepeatUnit(design, held, cutX, cutY); },
                           [&](WallpaperGroup) { return fromTile(); }, [&](FriezeGroup) { return fromTile(); }},
                    design.What());
}

}  // namespace mosalith
