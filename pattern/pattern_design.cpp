// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/pattern_design.h"

#include "pattern/compose.h"

namespace mosalith {

PatternDesign PatternDesign::OfMethod(int method, FieldCount fields) {
  return PatternDesign(static_cast<PatternMethod>(method), fields, 1, Resampling::Box);
}

PatternDesign PatternDesign::OfGroup(WallpaperGroup group, int scale, Resampling how, FieldCount fields) {
  return PatternDesign(group, fields, scale, how);
}

std::optional<PatternMethod> PatternDesign::Method() const {
  if (const auto* method = std::get_if<PatternMethod>(&kind_)) return *method;
  return std::nullopt;
}

std::optional<WallpaperGroup> PatternDesign::Group() const {
  if (const auto* group = std::get_if<WallpaperGroup>(&kind_)) return *group;
  return std::nullopt;
}

PatternPeriod PatternDesign::UnitSize() const {
  return std::visit(ByKind{[](PatternMethod method) { return PeriodOfPattern(method); },
                           [this](WallpaperGroup group) { return RepeatUnitOfGroup(group, kTileSize * scale_); }},
                    kind_);
}

PatternSize PatternDesign::SizeAsInWindow() const {
  const int side = PatternViewSize(fields_) * scale_;
  return {side, side};
}

Rect PatternDesign::PictureArea(int pictureWidth, int pictureHeight, int cutX, int cutY) const {
  return std::visit(ByKind{[&](PatternMethod) { return SourceAreaOfCutOut(pictureWidth, pictureHeight, cutX, cutY); },
                           [&](WallpaperGroup) {
                             const ScaledCutOut tile = CutOutAtScale(cutX, cutY);
                             return PictureAreaRead(pictureWidth, pictureHeight, tile.view.width, tile.view.height,
                                                    tile.area, resampling_);
                           }},
                    kind_);
}

DesignNames PatternDesign::Names() const {
  return std::visit(ByKind{[](PatternMethod method) {
                             DesignNames names;
                             if (method >= kSquareTurn && method <= kTriangleTurn) {
                               names.name = kPatternMethodNames[static_cast<std::size_t>(method)];
                             }
                             return names;
                           },
                           [](WallpaperGroup group) {
                             const WallpaperGroupInfo& info = InfoOf(group);
                             return DesignNames{.name = info.name, .english = info.english, .german = info.german};
                           }},
                    kind_);
}

PatternDesign::ScaledCutOut PatternDesign::CutOutAtScale(int cutX, int cutY) const {
  const int k = scale_, side = kTileSize * k;
  return {.view = {kViewWidth * k, kViewHeight * k},
          .area = Rect{cutX * k, cutY * k, cutX * k + side, cutY * k + side}};
}

}  // namespace mosalith
