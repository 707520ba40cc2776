/*
 * Turns a cut-out and a design into the block that a pattern repeats. Without a group, the
 * method's whole view is composed and one period is cut from its corner; with one, the resampled
 * cut-out goes to the group's builder. The size functions branch on the design in the same way,
 * without a picture.
 */
#include "pattern/pattern_unit.h"

#include "pattern/pattern_period.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"

namespace mosalith {

RasterImage GroupTile(const RasterImage& picture, int cutX, int cutY, int scale, Resampling how) {
  // View and cut-out grow by one factor, so the cut-out keeps its place: at scale 2, (100, 50)
  // becomes a 160-pixel square at (200, 100) of a 960 x 720 view.
  const int side = kTileSize * scale, left = cutX * scale, top = cutY * scale;
  return ResampleArea(picture, kViewWidth * scale, kViewHeight * scale, Rect{left, top, left + side, top + side}, how);
}

RasterImage MethodView(const RasterImage& picture, int cutX, int cutY, int method, int fieldCount) {
  // Fresh holders: the window's keep state between patterns, which a unit
  // made on its own must not inherit.
  PictureHolder tile(kTileSize, kTileSize);
  // The quick rosette drawing requires exactly 160 x 160; other sizes are stamped copy by copy.
  PictureHolder rosette(2 * kTileSize, 2 * kTileSize);
  const int size = PatternViewSize(fieldCount);
  return ComposePattern(PatternRequest{.source = picture,
                                       .cutX = cutX,
                                       .cutY = cutY,
                                       .method = method,
                                       .fieldCount = fieldCount,
                                       .viewWidth = size,
                                       .viewHeight = size,
                                       .tileHolder = tile,
                                       .rosetteHolder = rosette});
}

RasterImage MethodRepeatUnit(const RasterImage& methodView, int method) {
  const PatternPeriod period = PeriodOfPattern(method);
  RasterImage unit = RasterImage::Sized(period.width, period.height, PixelDepth::Bits24);
  // The period has to fit inside the view: the tallest, 140 x 240 for kTriangleTurn, fits even 320
  // x 320.
  CopyArea(unit, Rect{0, 0, period.width, period.height}, methodView, Rect{0, 0, period.width, period.height});
  return unit;
}

RasterImage PatternRepeatUnit(const RasterImage& picture, int cutX, int cutY, const PatternDesign& design) {
  if (!design.group) {
    return MethodRepeatUnit(MethodView(picture, cutX, cutY, design.method, design.fieldCount), design.method);
  }
  return BuildRepeatUnit(*design.group, GroupTile(picture, cutX, cutY, design.scale, design.resampling));
}

PatternPeriod RepeatUnitSize(const PatternDesign& design) {
  if (!design.group) return PeriodOfPattern(design.method);
  // This side must equal GroupTile's, or the size would not match the built unit.
  return RepeatUnitOfGroup(*design.group, kTileSize * design.scale);
}

int SideAsInWindow(const PatternDesign& design) {
  return PatternViewSize(design.fieldCount) * (design.group ? design.scale : 1);
}

}  // namespace mosalith
