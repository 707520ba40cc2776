// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements_svg.h"

#include <cmath>
#include <cstdio>

namespace mosalith {
namespace {

// Builds the SVG text by appending strings, with no XML library. ElementsSvg is the entry: it
// opens the document, embeds the sheet that Style derives from the look, then writes one group per
// kind of element. Lines go through LineElement and polygon corners through Points, and both turn
// coordinates into text with SvgNumber, so the number format is decided in one place. Attribute
// inserts its value unescaped, so a value must hold no quotes or markup.
std::string Attribute(const char* name, const std::string& value) { return std::string(" ") + name + "=\"" + value + "\""; }

// A template so that the type of x and y picks the SvgNumber overload, exact or floating. An empty
// list gives an empty string.
template <typename Point>
std::string Points(const std::vector<Point>& corners) {
  std::string points;
  for (const Point& p : corners) {
    if (!points.empty()) points += ' ';
    points.append(SvgNumber(p.x)).append(",").append(SvgNumber(p.y));
  }
  return points;
}

// Leaves the tag open, so that a caller can add attributes such as data-shift before closing it.
std::string LineElement(ExactPoint from, ExactPoint to) {
  return "<line" + Attribute("x1", SvgNumber(from.x)) + Attribute("y1", SvgNumber(from.y)) +
         Attribute("x2", SvgNumber(to.x)) + Attribute("y2", SvgNumber(to.y));
}

// The length of a shift: exact along an axis, else a multiple of a root.
std::string ShiftLength(ExactPoint shift) {
  // The sign is dropped, since a length is wanted: (0, -20) gives "20".
  if (shift.x == 0) return SvgNumber(shift.y < 0 ? -shift.y : shift.y);
  if (shift.y == 0) return SvgNumber(shift.x < 0 ? -shift.x : shift.x);
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", VectorLength(shift));
  return text;
}

// How the document draws, for a viewer: dark lines, as on paper.
std::string Style(const ElementLook& look) {
  // Widths are rounded to quarter units: a unit of 1.5 gives lines of 12 / 4 = 3 and thin ones of
  // 6 / 4 = 1.5.
  const std::string line = SvgNumber(std::round(8 * look.unit) / 4), thin = SvgNumber(std::round(4 * look.unit) / 4);
  const std::string dashes = SvgNumber(std::round(8 * look.unit)) + " " + SvgNumber(std::round(5 * look.unit));
  std::string style = "  <style>\n";
  style.append("    line, polygon { fill: none; stroke: #181818; stroke-width: ").append(line).append("; }\n");
  style.append("    .glides line { stroke: #8a6d00; stroke-dasharray: ").append(dashes).append("; }\n");
  style.append("    .rotations polygon { fill: #ffd26e; stroke-width: ").append(thin).append("; }\n");
  // Order 3 has no rule of its own and keeps the fill above; these selectors win by their extra
  // attribute.
  style.append("    .rotations polygon[data-order=\"2\"] { fill: #beff96; }\n");
  style.append("    .rotations polygon[data-order=\"4\"] { fill: #82d2ff; }\n");
  style.append("    .rotations polygon[data-order=\"6\"] { fill: #ff96dc; }\n");
  style.append("    .cell polygon { stroke: #1f7fa8; stroke-width: ").append(thin).append("; }\n");
  style.append("    .domain polygon { stroke: #c0392b; stroke-dasharray: ").append(dashes).append("; }\n");
  return style.append("  </style>\n");
}

}  // namespace

std::string SvgNumber(Fraction value) {
  char text[32];
  if (value.IsWhole()) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value.Numerator()));
  } else if (value.Denominator() == 2) {
    std::snprintf(text, sizeof text, "%.1f", value.ToDouble());  // exact: a half is a binary fraction
  } else {
    std::snprintf(text, sizeof text, "%.4f", value.ToDouble());
  }
  return text;
}

std::string SvgNumber(double value) {
  // Doubling finds wholes and halves alike: 40.5 becomes 81 / 2, while 40 becomes 80 / 2, which
  // Fraction reduces to 40 and writes without a decimal point.
  if (std::round(2 * value) == 2 * value) return SvgNumber(Fraction(static_cast<std::int64_t>(std::round(2 * value)), 2));
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string ElementsSvg(const SymmetryElements& elements, int width, int height, const ElementLook& look) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  // The viewBox equals the size, so one SVG unit is one pattern pixel and coordinates need no
  // scaling.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"" + Attribute("width", w) + Attribute("height", h) +
                    Attribute("viewBox", "0 0 " + w + " " + h) + ">\n" + Style(look);
  svg += "  <g class=\"mirrors\">\n";
  for (const MirrorLine& mirror : elements.mirrors) svg += "    " + LineElement(mirror.from, mirror.to) + "/>\n";
  svg += "  </g>\n  <g class=\"glides\">\n";
  for (const GlideLine& glide : elements.glides) {
    svg += "    " + LineElement(glide.from, glide.to) + Attribute("data-shift", ShiftLength(glide.shift)) + "/>\n";
  }
  svg += "  </g>\n  <g class=\"rotations\">\n";
  for (const TurnCentre& turn : elements.rotations) {
    svg += "    <polygon" + Attribute("data-order", std::to_string(turn.order)) +
           Attribute("data-cx", SvgNumber(turn.centre.x)) + Attribute("data-cy", SvgNumber(turn.centre.y)) +
           Attribute("points", Points(TurnSymbol(turn.centre, turn.order, look))) + "/>\n";
  }
  // Later groups are painted over earlier ones, so the cell and the domain stay visible on top of
  // the symbols.
  svg += "  </g>\n  <g class=\"cell\">\n    <polygon" + Attribute("points", Points(elements.cell)) + "/>\n  </g>\n";
  svg += "  <g class=\"domain\">\n    <polygon" + Attribute("points", Points(elements.domain)) + "/>\n  </g>\n";
  return svg + "</svg>\n";
}

}  // namespace mosalith
