// SPDX-License-Identifier: GPL-3.0-or-later
#include "element_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mosalith {
namespace {

using Corners = std::vector<SubpixelPoint>;

constexpr Rgb kDarkEdge{24, 24, 24};

// A stroke of one kind: its light core and dark edge widths in units, and
// for a dashed one the dashes' period and drawn share.
struct StrokeStyle {
  Rgb light;
  double core;
  double edge;
  double dashPeriod = 0;  // in units; 0: solid
  double dashShare = 0.6;
};

constexpr StrokeStyle kMirror{{255, 255, 255}, 2, 0.5};
constexpr StrokeStyle kGlide{{255, 226, 92}, 2, 0.5, 12};
constexpr StrokeStyle kCell{{112, 222, 255}, 1, 0.5};
constexpr StrokeStyle kDomain{{255, 120, 72}, 2, 0.5, 10, 0.6};

Rgb SymbolColour(int order) {
  switch (order) {
    case 2: return {190, 255, 150};
    case 3: return {255, 210, 110};
    case 4: return {130, 210, 255};
    default: return {255, 150, 220};
  }
}

constexpr double kSymbolRadius = 5;  // in units
constexpr double kSymbolEdge = 0.75;

class Painter {
 public:
  Painter(RasterImage& image, const ElementPlacement& placement, const ElementLook& look)
      : image_(image), placement_(placement), unit_(look.unit) {}

  SubpixelPoint Place(double x, double y) const {
    return {placement_.left + placement_.scaleX * x, placement_.top + placement_.scaleY * y};
  }
  SubpixelPoint Place(ExactPoint p) const { return Place(p.x.ToDouble(), p.y.ToDouble()); }

  // A straight piece from a to b (image coordinates), its ends squared off
  // reach further than a and b by extend.
  void Bar(SubpixelPoint a, SubpixelPoint b, double width, double extend, Rgb colour) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length == 0) return;
    const double ux = dx / length, uy = dy / length, nx = -uy * width / 2, ny = ux * width / 2;
    a = {a.x - ux * extend, a.y - uy * extend};
    b = {b.x + ux * extend, b.y + uy * extend};
    const Corners corners{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    FillConvexPolygonSmoothly(image_, placement_.clip, corners, colour);
  }

  // The pieces of a stroke along a to b: the whole of it, or the dashes of
  // a dash pattern that starts at the parameter phase (0 at a, 1 at b) in
  // steps of period.
  template <typename EachPiece>
  static void Pieces(const StrokeStyle& style, double length, double period, double phase, EachPiece each) {
    if (style.dashPeriod == 0 || period <= 0) return each(0.0, 1.0);
    const double step = period / length;
    const double first = std::floor(-phase / step) * step + phase;
    for (double start = first; start < 1; start += step) {
      const double from = std::max(start, 0.0), to = std::min(start + style.dashShare * step, 1.0);
      if (to > from) each(from, to);
    }
  }

  // A stroke along the segment, drawn dark and wide, then light and narrow.
  void Stroke(ExactPoint from, ExactPoint to, const StrokeStyle& style, double period, double phase, bool caps) {
    const SubpixelPoint a = Place(from), b = Place(to);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0) return;
    const auto at = [&](double t) { return SubpixelPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; };
    for (const bool dark : {true, false}) {
      const double width = (style.core + (dark ? 2 * style.edge : 0)) * unit_;
      const double extend = caps ? width / 2 : (dark ? style.edge * unit_ : 0);
      Pieces(style, length, period, phase, [&](double t0, double t1) {
        Bar(at(t0), at(t1), width, style.dashPeriod == 0 && !caps ? 0 : extend, dark ? kDarkEdge : style.light);
      });
    }
  }

  void Line(ExactPoint from, ExactPoint to, const StrokeStyle& style) { Stroke(from, to, style, 0, 0, false); }

  // A glide's dashes repeat with its shift: a whole number of dash periods
  // in each shift, counted from its anchor, so the copies of a line in
  // every unit are dashed alike.
  void Glide(const GlideLine& glide) {
    const SubpixelPoint a = Place(glide.from), b = Place(glide.to), anchor = Place(glide.anchor);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0) return;
    const SubpixelPoint shift = {placement_.scaleX * glide.shift.x.ToDouble(), placement_.scaleY * glide.shift.y.ToDouble()};
    const double shiftLength = std::hypot(shift.x, shift.y);
    const double dashes = std::max(1.0, std::round(shiftLength / (kGlide.dashPeriod * unit_)));
    const double along = ((anchor.x - a.x) * (b.x - a.x) + (anchor.y - a.y) * (b.y - a.y)) / (length * length);
    Stroke(glide.from, glide.to, kGlide, shiftLength / dashes, along, false);
  }

  void Outline(const std::vector<ExactPoint>& corners, const StrokeStyle& style) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      Stroke(corners[i], corners[(i + 1) % corners.size()], style, style.dashPeriod * unit_, 0, true);
    }
  }

  void Symbol(const TurnCentre& turn, const ElementLook& look) {
    const SubpixelPoint centre = Place(turn.centre);
    Corners shape = TurnSymbol({0, 0}, turn.order, look);
    double inner = 1e9;  // the symbol's least distance from its centre to an edge
    for (std::size_t i = 0; i < shape.size(); ++i) {
      const SubpixelPoint p = shape[i], q = shape[(i + 1) % shape.size()];
      inner = std::min(inner, std::abs(p.x * q.y - p.y * q.x) / std::hypot(q.x - p.x, q.y - p.y));
    }
    for (const bool dark : {true, false}) {
      const double grow = dark ? 1 + kSymbolEdge * unit_ / inner : 1;
      Corners placed;
      for (const SubpixelPoint p : shape) placed.push_back({centre.x + grow * p.x, centre.y + grow * p.y});
      FillConvexPolygonSmoothly(image_, placement_.clip, placed, dark ? kDarkEdge : SymbolColour(turn.order));
    }
  }

 private:
  RasterImage& image_;
  const ElementPlacement& placement_;
  double unit_;
};

Corners RegularPolygon(SubpixelPoint centre, int corners, double radius, double firstAngle) {
  Corners polygon;
  for (int i = 0; i < corners; ++i) {
    const double angle = firstAngle + 2 * std::numbers::pi * i / corners;
    polygon.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  return polygon;
}

// A lens along x: two flat arcs meeting in points left and right.
Corners Lens(SubpixelPoint centre, double radius) {
  constexpr int kSteps = 6;
  Corners lens;
  for (int side : {-1, 1}) {
    for (int i = 0; i < kSteps; ++i) {
      const double s = side * (1 - 2.0 * i / kSteps);
      lens.push_back({centre.x + radius * s, centre.y - side * 0.45 * radius * (1 - s * s)});
    }
  }
  return lens;
}

}  // namespace

ElementLook LookOf(const PatternDesign& design) { return {std::sqrt(static_cast<double>(design.Scale()))}; }

int ElementReach(const ElementLook& look) {
  return static_cast<int>(std::ceil((1.2 * kSymbolRadius + kSymbolEdge) * look.unit)) + 2;
}

std::vector<SubpixelPoint> TurnSymbol(ExactPoint centre, int order, const ElementLook& look) {
  const SubpixelPoint c{centre.x.ToDouble(), centre.y.ToDouble()};
  const double r = kSymbolRadius * look.unit;
  constexpr double kUp = -std::numbers::pi / 2;
  switch (order) {
    case 2: return Lens(c, r);
    case 3: return RegularPolygon(c, 3, 1.2 * r, kUp);
    case 4: return RegularPolygon(c, 4, r, std::numbers::pi / 4);
    default: return RegularPolygon(c, 6, r, kUp);
  }
}

void DrawElements(RasterImage& image, const SymmetryElements& elements, const ElementPlacement& placement,
                  const ElementLook& look, ElementLayers layers) {
  Painter painter(image, placement, look);
  if (layers != ElementLayers::Once) {
    for (const GlideLine& glide : elements.glides) painter.Glide(glide);
    for (const MirrorLine& mirror : elements.mirrors) painter.Line(mirror.from, mirror.to, kMirror);
    for (const TurnCentre& turn : elements.rotations) painter.Symbol(turn, look);
  }
  if (layers != ElementLayers::Repeating) {
    painter.Outline(elements.cell, kCell);
    painter.Outline(elements.domain, kDomain);
  }
}

void DrawElementsOver(RasterImage& image, const PatternDesign& design, Rect part) {
  const ElementLook look = LookOf(design);
  const int reach = ElementReach(look);
  const SymmetryElements elements =
      ElementsMeeting(design, Rect{-reach, -reach, part.Width() + reach, part.Height() + reach});
  DrawElements(image, elements,
               ElementPlacement{.left = static_cast<double>(part.left), .top = static_cast<double>(part.top),
                                .scaleX = 1, .scaleY = 1, .clip = part},
               look);
}

OverlaidRepeat OverlayElements(const PatternDesign& design, const RasterImage& unit, int width, int height,
                               RepeatLayout layout) {
  return OverlayElements(SymmetryOf(design, layout), LookOf(design), unit, width, height);
}

OverlaidRepeat OverlayElements(const DesignSymmetry& symmetry, const ElementLook& look, const RasterImage& unit,
                               int width, int height) {
  const int reach = ElementReach(look);
  OverlaidRepeat overlaid;
  AssignImage(overlaid.unit, unit);
  const int unitWidth = unit.Width(), unitHeight = unit.Height();
  // The unit with every repeating stroke that enters it, those of the
  // elements beyond its edges too: repeated, it is the pattern overlaid.
  DrawElements(overlaid.unit,
               ElementsMeeting(symmetry, Rect{-reach, -reach, unitWidth + reach, unitHeight + reach}),
               ElementPlacement{.clip = Rect{0, 0, unitWidth, unitHeight}}, look, ElementLayers::Repeating);
  // The cell and the domain lie by the origin.
  double right = unitWidth, bottom = unitHeight;
  for (const ExactPoint& p : symmetry.domain) {
    right = std::max(right, p.x.ToDouble());
    bottom = std::max(bottom, p.y.ToDouble());
  }
  const int cornerWidth = std::min(width, static_cast<int>(std::ceil(right)) + reach);
  const int cornerHeight = std::min(height, static_cast<int>(std::ceil(bottom)) + reach);
  overlaid.corner = RasterImage::Sized(cornerWidth, cornerHeight, unit.Depth());
  for (int y = 0; y < cornerHeight; y += unitHeight) {
    for (int x = 0; x < cornerWidth; x += unitWidth) {
      const int w = std::min(unitWidth, cornerWidth - x), h = std::min(unitHeight, cornerHeight - y);
      CopyArea(overlaid.corner, Rect{x, y, x + w, y + h}, overlaid.unit, Rect{0, 0, w, h});
    }
  }
  SymmetryElements once;
  once.cell = symmetry.cell;
  once.domain = symmetry.domain;
  DrawElements(overlaid.corner, once, ElementPlacement{.clip = Rect{0, 0, cornerWidth, cornerHeight}}, look,
               ElementLayers::Once);
  return overlaid;
}

}  // namespace mosalith
