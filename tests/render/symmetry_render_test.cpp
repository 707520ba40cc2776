// SPDX-License-Identifier: GPL-3.0-or-later
// The friezes, the symmetry elements and their names from the command
// line: the bands pixel for pixel against the reference worked out from
// the bands' table, the SVG of the elements as the library writes it and
// holding on the rendered pattern, the overlay as the library draws it,
// and the sheet and --help naming every design.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "pattern/element_overlay.h"
#include "pattern/elements_svg.h"
#include "pattern/pattern_unit.h"
#include "pattern/repeat_layout.h"
#include "pictures/picture_writer.h"
#include "render_program.h"
#include "tests/support/fixtures.h"
#include "tests/support/wallpaper_reference.h"
#include "tests/support/written_pictures.h"
#include "tools/render/group_sheet.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;
using testing::Outcome;
using testing::PlainCutOut;
using testing::ReadAll;
using testing::ReadBitmapFile;
using testing::ReadPngFile;
using testing::RenderTest;
using testing::Repeated;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

class SymmetryRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    WritePictureFile(Path("in.bmp").string(), NoiseImage(480, 360, PixelDepth::Bits24, 41));
    source_ = ReadBitmapFile(Path("in.bmp"));
  }

  // Runs with the picture and the cut-out (123, 77); the output last.
  Outcome RunOn(std::vector<std::string> args, const std::string& output) {
    args.insert(args.end(), {"--cut", "123,77", Path("in.bmp").string(), Path(output).string()});
    return Run(args);
  }

  RasterImage source_;
};

// Every frieze in any letter case: its band from the cut-out, one period
// as the tile, the view's width by default or --size W (alone, or with the
// band's own height), pixel for pixel the reference's.
TEST_F(SymmetryRenderTest, FriezeBandsAreTheReferencesPixelForPixel) {
  for (const FriezeGroupInfo& info : FriezeGroups()) {
    SCOPED_TRACE(std::string(info.name));
    const int band = RepeatUnitOfFrieze(info.group, 80).height;
    const auto reference = [&](int x, int y) {
      const testing::TilePixel p = testing::TilePixelOfFrieze(info.group, 80, x, y);
      return source_.PixelAt(123 + p.u, 77 + p.v);
    };
    ASSERT_EQ(RunOn({"--frieze", Upper(info.name), "--view", "tile"}, "tile.png").exitCode, 0);
    const PatternPeriod period = RepeatUnitOfFrieze(info.group, 80);
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("tile.png")), period.width, band, reference), "");
    ASSERT_EQ(RunOn({"--frieze", std::string(info.name)}, "band.bmp").exitCode, 0);
    EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("band.bmp")), 320, band, reference), "");
    // A length at the resolution: 7.01 inches at 100 dpi are 701 pixels.
    for (const std::string& size : {std::string("701"), "333x" + std::to_string(band), std::string("7.01in")}) {
      const Outcome sized = RunOn({"--frieze", std::string(info.name), "--size", size, "--dpi", "100"}, "sized.png");
      ASSERT_EQ(sized.exitCode, 0) << sized.err;
      EXPECT_EQ(FirstMismatch(ReadPngFile(Path("sized.png")), size.starts_with("333") ? 333 : 701, band, reference), "");
    }
  }
  // At a scale, from a picture of the scaled view's size, as wide as the
  // window's view at 36 fields times the scale.
  WritePictureFile(Path("in.bmp").string(), NoiseImage(960, 720, PixelDepth::Bits24, 42));
  const RasterImage large = ReadBitmapFile(Path("in.bmp"));
  const Outcome scaled = RunOn({"--frieze", "p2mm", "--scale", "2", "--fields", "36", "--resample", "nearest"}, "big.jpg");
  ASSERT_EQ(scaled.exitCode, 0) << scaled.err;
  const RasterImage unit = BuildFriezeUnit(FriezeGroup::P2mm, PlainCutOut(large, 246, 154, 160));
  const RasterImage decoded = ReadBitmapFile(Path("big.jpg"));
  EXPECT_EQ(decoded.Width(), 960);
  EXPECT_EQ(decoded.Height(), 320);
  ASSERT_EQ(RunOn({"--frieze", "p2mm", "--scale", "2", "--fields", "36"}, "big.png").exitCode, 0);
  EXPECT_EQ(FirstMismatch(ReadPngFile(Path("big.png")), 960, 320, Repeated(unit)), "");
}

struct SvgCase {
  std::vector<std::string> args;  // the options beyond the output
  PatternDesign design;
  PatternSize size;
  RepeatLayout layout = RepeatLayout::Straight;
};

// The SVG is written without a picture, or with one it does not read, as
// the library writes it for the pattern's area.
TEST_F(SymmetryRenderTest, ElementsViewWritesTheLibrarysSvgForThePatternsArea) {
  const std::vector<SvgCase> cases = {
      {{"--group", "p6m"}, PatternDesign::OfGroup(WallpaperGroup::P6m), {320, 320}},
      {{"--group", "P4G", "--scale", "2", "--size", "700x500", "--cut", "10,20"},
       PatternDesign::OfGroup(WallpaperGroup::P4g, 2), {700, 500}},
      {{"--frieze", "p2mg", "--size", "555"}, PatternDesign::OfFrieze(FriezeGroup::P2mg), {555, 80}},
      {{"--frieze", "p11m", "--scale", "3"}, PatternDesign::OfFrieze(FriezeGroup::P11m, 3), {960, 480}},
      {{"--method", "4", "--fields", "36", "--sample", "62"}, PatternDesign::OfMethod(4, FieldCount::ThirtySix), {480, 480}},
      {{"--group", "cmm", Path("in.bmp").string()}, PatternDesign::OfGroup(WallpaperGroup::Cmm), {320, 320}},
      {{"--group", "p4g", "--repeat", "half-drop", "--size", "600x400"}, PatternDesign::OfGroup(WallpaperGroup::P4g),
       {600, 400}, RepeatLayout::HalfDrop},
      {{"--group", "p31m", "--repeat", "half-brick"}, PatternDesign::OfGroup(WallpaperGroup::P31m), {320, 320},
       RepeatLayout::HalfBrick},
  };
  for (const SvgCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--view", "elements", Path("out.SVG").string()});
    SCOPED_TRACE(args.front() + " " + args[1]);
    const Outcome outcome = Run(args);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    const SymmetryElements elements =
        ElementsMeeting(SymmetryOf(c.design, c.layout), Rect{0, 0, c.size.width, c.size.height});
    EXPECT_EQ(ReadAll(Path("out.SVG")), ElementsSvg(elements, c.size.width, c.size.height, LookOf(c.design)));
  }
}

// The lines of one group of the SVG, as a reader finds them.
struct SvgLine {
  double x1, y1, x2, y2;
  std::optional<double> shift;
};

// The number in the attribute name="..." of the element, if it has one.
std::optional<double> Attribute(const std::string& element, const std::string& name) {
  const std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) return std::nullopt;
  return std::stod(element.substr(at + name.size() + 3));
}

std::vector<SvgLine> LinesOf(const std::string& svg, const std::string& group) {
  const std::size_t from = svg.find("<g class=\"" + group + "\">");
  const std::string part = svg.substr(from, svg.find("</g>", from) - from);
  std::vector<SvgLine> lines;
  for (std::size_t at = part.find("<line "); at != std::string::npos; at = part.find("<line ", at + 1)) {
    const std::string element = part.substr(at, part.find("/>", at) - at);
    lines.push_back({*Attribute(element, "x1"), *Attribute(element, "y1"), *Attribute(element, "x2"),
                     *Attribute(element, "y2"), Attribute(element, "data-shift")});
  }
  return lines;
}

// How many pixels of the picture the reflection across the line (moved by
// the shift along it) takes to a pixel of another colour, of those it
// takes inside the picture. Lines upright, level or at 45 degrees, through
// whole or half coordinates: maps of pixels.
int MovedByLine(const RasterImage& picture, const SvgLine& l) {
  const double dx = l.x2 - l.x1, dy = l.y2 - l.y1, length = std::hypot(dx, dy);
  const double ux = dx / length, uy = dy / length, shift = l.shift.value_or(0);
  int moved = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const double px = x + 0.5 - l.x1, py = y + 0.5 - l.y1, along = px * ux + py * uy;
      const double rx = 2 * along * ux - px + l.x1 + shift * ux, ry = 2 * along * uy - py + l.y1 + shift * uy;
      const int tx = static_cast<int>(std::floor(rx)), ty = static_cast<int>(std::floor(ry));
      if (tx < 0 || ty < 0 || tx >= picture.Width() || ty >= picture.Height()) continue;
      moved += picture.PixelAt(tx, ty) != picture.PixelAt(x, y);
    }
  }
  return moved;
}

// From outside: each mirror and glide the SVG lists maps the rendered
// pattern onto itself.
TEST_F(SymmetryRenderTest, TheSvgsLinesAreSymmetriesOfTheRenderedPattern) {
  for (const std::vector<std::string>& design :
       {std::vector<std::string>{"--group", "p4m"}, {"--group", "pgg"}, {"--group", "cmm", "--scale", "2"},
        {"--frieze", "p2mg"}, {"--frieze", "p2mm"}, {"--group", "p6m"}, {"--group", "pmm", "--repeat", "half-drop"},
        {"--group", "p4m", "--repeat", "half-brick"}, {"--group", "cmm", "--repeat", "half-drop"},
        {"--group", "p6m", "--repeat", "half-brick"}}) {
    SCOPED_TRACE(design[1] + (design.size() > 2 ? " " + design.back() : ""));
    std::vector<std::string> args = design;
    args.insert(args.end(), {"--size", design[0] == "--frieze" ? "400" : "400x300"});
    ASSERT_EQ(RunOn(args, "pattern.png").exitCode, 0);
    args.insert(args.end(), {"--view", "elements"});
    ASSERT_EQ(RunOn(args, "elements.svg").exitCode, 0);
    const RasterImage pattern = ReadPngFile(Path("pattern.png"));
    const std::string svg = ReadAll(Path("elements.svg"));
    int lines = 0;
    for (const std::string group : {"mirrors", "glides"}) {
      for (const SvgLine& l : LinesOf(svg, group)) {
        const bool upright = l.x1 == l.x2 || l.y1 == l.y2, diagonal = std::abs(std::abs(l.x2 - l.x1) - std::abs(l.y2 - l.y1)) < 1e-9;
        if (!upright && !diagonal) continue;  // the hexagon's oblique lines are exact only in its squeezed plane
        EXPECT_EQ(group == "glides", l.shift.has_value());
        EXPECT_EQ(MovedByLine(pattern, l), 0) << group << " (" << l.x1 << ", " << l.y1 << ") to (" << l.x2 << ", " << l.y2 << ")";
        ++lines;
      }
    }
    EXPECT_GT(lines, 0);
  }
}

RasterImage Assembled(const OverlaidRepeat& overlaid, int width, int height) {
  return testing::ImageFrom(width, height, [&](int x, int y) {
    return x < overlaid.corner.Width() && y < overlaid.corner.Height()
               ? overlaid.corner.PixelAt(x, y)
               : overlaid.unit.PixelAt(x % overlaid.unit.Width(), y % overlaid.unit.Height());
  });
}

// --overlay elements on the pattern, its tile, a method's view and a band,
// straight and in the textile layouts: the library's overlay of the unit,
// pixel for pixel.
TEST_F(SymmetryRenderTest, OverlayIsTheLibrarysOverlayOfTheUnit) {
  struct Case {
    std::vector<std::string> args;
    PatternDesign design;
    std::optional<PatternSize> size;  // none: the tile
    RepeatLayout layout = RepeatLayout::Straight;
  };
  const std::vector<Case> cases = {
      {{"--group", "p4g", "--size", "500x400"}, PatternDesign::OfGroup(WallpaperGroup::P4g), PatternSize{500, 400}},
      {{"--group", "p31m", "--view", "tile"}, PatternDesign::OfGroup(WallpaperGroup::P31m), std::nullopt},
      {{"--method", "2"}, PatternDesign::OfMethod(2, FieldCount::Sixteen), PatternSize{320, 320}},
      {{"--method", "5", "--fields", "36"}, PatternDesign::OfMethod(5, FieldCount::ThirtySix), PatternSize{480, 480}},
      {{"--frieze", "p11g", "--size", "777"}, PatternDesign::OfFrieze(FriezeGroup::P11g), PatternSize{777, 80}},
      {{"--group", "p4m", "--repeat", "half-drop", "--size", "700x500"}, PatternDesign::OfGroup(WallpaperGroup::P4m),
       PatternSize{700, 500}, RepeatLayout::HalfDrop},
      {{"--group", "p6", "--repeat", "half-brick", "--view", "tile"}, PatternDesign::OfGroup(WallpaperGroup::P6),
       std::nullopt, RepeatLayout::HalfBrick},
      {{"--method", "1", "--repeat", "half-brick"}, PatternDesign::OfMethod(1, FieldCount::Sixteen), PatternSize{320, 320},
       RepeatLayout::HalfBrick},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--overlay", "elements"});
    const Outcome outcome = RunOn(args, "overlay.png");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const RasterImage unit = UnitInLayout(RepeatUnit(c.design, source_, 123, 77), c.layout);
    const PatternSize size = c.size.value_or(PatternSize{unit.Width(), unit.Height()});
    const RasterImage expected =
        Assembled(OverlayElements(c.design, unit, size.width, size.height, c.layout), size.width, size.height);
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("overlay.png")), expected), "");
  }
}

// The sheet: the friezes' bands in a row of their own, each showing its
// unit and named beneath; with --overlay elements, the library's sheet
// with the elements drawn into every panel and band.
TEST_F(SymmetryRenderTest, SheetShowsTheFriezesAndTheElementsWhereAsked) {
  ASSERT_EQ(RunOn({"--view", "sheet"}, "sheet.png").exitCode, 0);
  ASSERT_EQ(RunOn({"--view", "sheet", "--overlay", "elements"}, "overlaid.png").exitCode, 0);
  const RasterImage sheet = ReadPngFile(Path("sheet.png"));
  const RasterImage tile = PlainCutOut(source_, 123, 77, 80);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < FriezeGroups().size(); ++i) {
    const FriezeGroupInfo& info = FriezeGroups()[i];
    SCOPED_TRACE(std::string(info.name));
    const Rect band = SheetBand(static_cast<int>(i));
    ASSERT_LE(band.right, sheet.Width());
    ASSERT_EQ(band.Height(), RepeatUnitOfFrieze(info.group, 80).height);
    RasterImage shown = RasterImage::Sized(band.Width(), band.Height());
    CopyArea(shown, Rect{0, 0, band.Width(), band.Height()}, sheet, band);
    EXPECT_EQ(FirstMismatch(shown, band.Width(), band.Height(), Repeated(BuildFriezeUnit(info.group, tile))), "");
    // The names lie beneath the row's tallest bands.
    const int top = band.top + band.Height() + (160 - band.Height()) / 2;
    std::string strip;
    for (int y = top; y < std::min(top + 50, sheet.Height()); ++y) {
      for (int x = band.left; x < band.right; ++x) strip += sheet.PixelAt(x, y) == clBlack ? '#' : '.';
    }
    EXPECT_NE(strip.find('#'), std::string::npos);
    EXPECT_EQ(std::find(names.begin(), names.end(), strip), names.end()) << "the same name strip as another frieze";
    names.push_back(strip);
  }
  EXPECT_EQ(FirstMismatch(ReadPngFile(Path("overlaid.png")), DrawGroupSheet(tile, true)), "");
  EXPECT_NE(FirstMismatch(ReadPngFile(Path("overlaid.png")), sheet), "");
}

// --help names every design: its symbol, orbifold signature and words in
// English and German.
TEST_F(SymmetryRenderTest, HelpNamesEveryGroupAndFrieze) {
  const Outcome outcome = Run({"--help"});
  ASSERT_EQ(outcome.exitCode, 0);
  const auto expectNamed = [&](const PatternDesign& design, std::size_t from) {
    const DesignNames names = design.Names();
    SCOPED_TRACE(std::string(names.name));
    const std::string symbol(names.symbol), orbifold(names.orbifold), german(names.german);
    const std::size_t line = outcome.out.find(std::string("\n    ").append(symbol).append(" "), from);
    ASSERT_NE(line, std::string::npos);
    const std::string text = outcome.out.substr(line + 1, outcome.out.find('\n', line + 1) - line - 1);
    EXPECT_NE(text.find(std::string(" ").append(orbifold).append(" ")), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(names.english)) << text;
    EXPECT_NE(outcome.out.find(std::string("\n").append(18, ' ').append(german).append("\n"), line), std::string::npos);
  };
  const std::size_t groups = outcome.out.find("\n  --group NAME"), friezes = outcome.out.find("\n  --frieze NAME");
  for (const WallpaperGroupInfo& info : WallpaperGroups()) expectNamed(PatternDesign::OfGroup(info.group), groups);
  for (const FriezeGroupInfo& info : FriezeGroups()) expectNamed(PatternDesign::OfFrieze(info.group), friezes);
  const std::size_t method = outcome.out.find(" 4 Dreieck - Spiegelung ");
  ASSERT_NE(method, std::string::npos);
  EXPECT_EQ(outcome.out.substr(outcome.out.find_first_not_of(' ', method + 23), 10), "pmg (22*)\n");
  EXPECT_NE(outcome.out.find("--overlay elements"), std::string::npos);
}

}  // namespace
}  // namespace mosalith
