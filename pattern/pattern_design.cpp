// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/pattern_design.h"

#include "pattern/compose.h"

namespace mosalith {

// Keeps a design as four values, set once by the named constructors, and works out sizes, the
// picture area read and names from them. Where the answer depends on the kind, std::visit runs the
// one matching branch; a window method has its own rules, while groups and friezes share the
// scaled cut-out. PictureArea relies on CutOutAtScale for that square, and Names relies on
// SymmetryOfMethod for a method's symmetry.
PatternDesign PatternDesign::OfMethod(int method, FieldCount fields) {
  return PatternDesign(static_cast<PatternMethod>(method), fields, 1, Resampling::Box);
}

PatternDesign PatternDesign::OfGroup(WallpaperGroup group, int scale, Resampling how, FieldCount fields) {
  return PatternDesign(group, fields, scale, how);
}

PatternDesign PatternDesign::OfFrieze(FriezeGroup frieze, int scale, Resampling how, FieldCount fields) {
  return PatternDesign(frieze, fields, scale, how);
}

std::optional<WallpaperGroup> SymmetryOfMethod(int method) {
  switch (method) {
    case kSquareTurn:
    case kSquareTurnII: return WallpaperGroup::P4;
    case kSquareMirror:
    case kSquareMirrorII: return WallpaperGroup::Pmm;
    case kTriangleMirror: return WallpaperGroup::Pmg;
    case kTriangleTurn: return WallpaperGroup::P6;
    default: return std::nullopt;
  }
}

std::string DesignNames::SymbolAndOrbifold() const {
  if (symbol.empty()) return {};
  return std::string(symbol) + " (" + std::string(orbifold) + ")";
}

std::optional<PatternMethod> PatternDesign::Method() const {
  if (const auto* method = std::get_if<PatternMethod>(&kind_)) return *method;
  return std::nullopt;
}

std::optional<WallpaperGroup> PatternDesign::Group() const {
  if (const auto* group = std::get_if<WallpaperGroup>(&kind_)) return *group;
  return std::nullopt;
}

std::optional<FriezeGroup> PatternDesign::Frieze() const {
  if (const auto* frieze = std::get_if<FriezeGroup>(&kind_)) return *frieze;
  return std::nullopt;
}

// A method's period comes from its lattice alone, 140 x 240 for kTriangleTurn; a group or frieze
// is measured from the scaled tile side, 240 at scale 3.
PatternPeriod PatternDesign::UnitSize() const {
  return std::visit(ByKind{[](PatternMethod method) { return PeriodOfPattern(method); },
                           [this](WallpaperGroup group) { return RepeatUnitOfGroup(group, kTileSize * scale_); },
                           [this](FriezeGroup frieze) { return RepeatUnitOfFrieze(frieze, kTileSize * scale_); }},
                    kind_);
}

PatternSize PatternDesign::SizeAsInWindow() const {
  const int side = PatternViewSize(fields_) * scale_;
  const PatternSize square{side, side};
  // UnitSize has already applied the scale to the band's height, so it must not be multiplied
  // again here.
  return std::visit(ByKind{[&](PatternMethod) { return square; }, [&](WallpaperGroup) { return square; },
                           [&](FriezeGroup) { return PatternSize{side, UnitSize().height}; }},
                    kind_);
}

Rect PatternDesign::PictureArea(int pictureWidth, int pictureHeight, int cutX, int cutY) const {
  // Passes on the same scaled square and resampling that DesignTile uses, so the area follows what
  // the tile will read.
  const auto underTheTile = [&] {
    const ScaledCutOut tile = CutOutAtScale(cutX, cutY);
    return PictureAreaRead(pictureWidth, pictureHeight, tile.view.width, tile.view.height, tile.area, resampling_);
  };
  return std::visit(ByKind{[&](PatternMethod) { return SourceAreaOfCutOut(pictureWidth, pictureHeight, cutX, cutY); },
                           [&](WallpaperGroup) { return underTheTile(); }, [&](FriezeGroup) { return underTheTile(); }},
                    kind_);
}

DesignNames PatternDesign::Names() const {
  const auto named = [](const auto& info) {
    return DesignNames{
        .name = info.name, .symbol = info.name, .orbifold = info.orbifold, .english = info.english, .german = info.german};
  };
  return std::visit(ByKind{[&](PatternMethod method) {
                             const std::optional<WallpaperGroup> symmetry = SymmetryOfMethod(method);
                             // Also guards the caption lookup below: only 0 to 5 have a symmetry,
                             // so the index stays within the six names.
                             if (!symmetry) return DesignNames{};
                             DesignNames names = named(InfoOf(*symmetry));
                             // Replaces the group's name with the caption; the symbol keeps the
                             // group's.
                             names.name = kPatternMethodNames[static_cast<std::size_t>(method)];
                             return names;
                           },
                           [&](WallpaperGroup group) { return named(InfoOf(group)); },
                           [&](FriezeGroup frieze) { return named(InfoOf(frieze)); }},
                    kind_);
}

PatternDesign::ScaledCutOut PatternDesign::CutOutAtScale(int cutX, int cutY) const {
  // At scale 2 the farthest cut-out, (400, 280), covers x 800 to 960 and y 560 to 720, ending
  // exactly at the edges of the 960 x 720 view.
  const int k = scale_, side = kTileSize * k;
  return {.view = {kViewWidth * k, kViewHeight * k},
          .area = Rect{cutX * k, cutY * k, cutX * k + side, cutY * k + side}};
}

}  // namespace mosalith
