// SPDX-License-Identifier: GPL-3.0-or-later
// The elements' SVG: its numbers, exact where they are whole or halves, and
// its groups holding every element once, as a program reads them back.

#include "pattern/elements_svg.h"

#include <gtest/gtest.h>

#include <string>

namespace mosalith {
namespace {

TEST(ElementsSvg, WritesWholesAndHalvesExactlyAndOthersWithFourDecimals) {
  EXPECT_EQ(SvgNumber(Fraction(40)), "40");
  EXPECT_EQ(SvgNumber(Fraction(-3)), "-3");
  EXPECT_EQ(SvgNumber(Fraction(81, 2)), "40.5");
  EXPECT_EQ(SvgNumber(Fraction(-1, 2)), "-0.5");
  // 138/4 equals 69/2, so the value decides whether a number is a half, not the denominator it was
  // given with.
  EXPECT_EQ(SvgNumber(Fraction(138, 4)), "34.5");
  EXPECT_EQ(SvgNumber(Fraction(1, 3)), "0.3333");
  // Four decimals keep their trailing zeros, even where fewer would be exact.
  EXPECT_EQ(SvgNumber(Fraction(-1, 4)), "-0.2500");
  EXPECT_EQ(SvgNumber(2.0), "2");
  EXPECT_EQ(SvgNumber(67.24637), "67.2464");
}

// The text between the group's opening and its end.
std::string Group(const std::string& svg, const std::string& name) {
  const std::string open = "<g class=\"" + name + "\">";
  const std::size_t from = svg.find(open);
  if (from == std::string::npos) return "(missing)";
  // The group ends at the first closing tag after its opening, so this only works while groups are
  // not nested. The length is counted from behind the opening tag, hence both subtractions.
  return svg.substr(from + open.size(), svg.find("</g>", from) - from - open.size());
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(ElementsSvg, HoldsEachElementInItsGroup) {
  const PatternDesign p4m = PatternDesign::OfGroup(WallpaperGroup::P4m);
  const SymmetryElements elements = ElementsMeeting(p4m, Rect{0, 0, 160, 160});
  const std::string svg = ElementsSvg(elements, 160, 160, LookOf(p4m));
  // Searching backwards from position 0 can match only at the very start, so 0 means the text
  // begins with this tag.
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"160\" viewBox=\"0 0 160 160\">", 0),
            0u);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_EQ(Count(Group(svg, "mirrors"), "<line "), static_cast<int>(elements.mirrors.size()));
  EXPECT_EQ(Count(Group(svg, "glides"), "<line "), static_cast<int>(elements.glides.size()));
  EXPECT_EQ(Count(Group(svg, "rotations"), "<polygon "), static_cast<int>(elements.rotations.size()));
  EXPECT_NE(Group(svg, "mirrors").find("<line x1=\"0\" y1=\"0\" x2=\"160\" y2=\"160\"/>"), std::string::npos);
  // The diagonal glides' shift is 80 times the root of 2.
  EXPECT_NE(Group(svg, "glides").find("data-shift=\"113.1371\""), std::string::npos);
  EXPECT_NE(Group(svg, "rotations").find("data-order=\"4\" data-cx=\"80\" data-cy=\"80\" points=\""), std::string::npos);
  // The whole content is compared, line breaks and indentation included. The cell's area is 160 *
  // 160 = 25600 and the domain's 80 * 80 / 2 = 3200, an eighth of it, as p4m's eight symmetries
  // ask.
  EXPECT_EQ(Group(svg, "cell"), "\n    <polygon points=\"0,0 160,0 160,160 0,160\"/>\n  ");
  EXPECT_EQ(Group(svg, "domain"), "\n    <polygon points=\"0,0 80,80 0,80\"/>\n  ");

  // The hexagon's oblique lines and its glides' halves.
  const PatternDesign p6m = PatternDesign::OfGroup(WallpaperGroup::P6m);
  const std::string hexagonal = ElementsSvg(ElementsMeeting(p6m, Rect{0, 0, 160, 160}), 160, 160, LookOf(p6m));
  // The line falls 40 for every 69 across: over 160 that is 160 * 40 / 69 = 92.7536, which leaves
  // 160 - 92.7536 = 67.2464.
  EXPECT_NE(Group(hexagonal, "mirrors").find("<line x1=\"0\" y1=\"160\" x2=\"160\" y2=\"67.2464\"/>"), std::string::npos);
  // 34.5 is half of 69, the x of the sixfold centre checked below.
  EXPECT_NE(Group(hexagonal, "glides").find("<line x1=\"34.5\" y1=\"0\" x2=\"34.5\" y2=\"160\" data-shift=\"120\"/>"),
            std::string::npos);
  EXPECT_NE(Group(hexagonal, "rotations").find("data-order=\"6\" data-cx=\"69\" data-cy=\"120\""), std::string::npos);
}

}  // namespace
}  // namespace mosalith
