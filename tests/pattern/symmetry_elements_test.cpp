// SPDX-License-Identifier: GPL-3.0-or-later
// The symmetry elements worked out from each design's construction, held
// to the design's pixels: built from an index tile, every pixel names the
// tile pixel it shows, so an exact element holds when it moves no pixel.
// The other way round, every pixel map of the unit that moves no pixel is
// searched for and must be listed.

#include "pattern/symmetry_elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "element_maps.h"
#include "pattern/pattern_unit.h"
#include "pattern/repeat_layout.h"
#include "wallpaper_index_tile.h"

namespace mosalith {
namespace {

using testing::IndexColour;
using testing::IndexTile;
using testing::MovedPixels;
using testing::PixelMap;
using testing::ReflectionAlong;
using testing::TurnAbout;

struct DesignCase {
  std::string name;
  PatternDesign design;
  bool hexagonal = false;  // only the upright and level elements and half-turns are pixel maps
  RepeatLayout layout = RepeatLayout::Straight;
};

std::vector<DesignCase> GroupsAndFriezes(int scale) {
  std::vector<DesignCase> cases;
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    const bool hexagonal = info.group >= WallpaperGroup::P3;
    cases.push_back({std::string(info.name), PatternDesign::OfGroup(info.group, scale), hexagonal});
  }
  for (const FriezeGroupInfo& info : FriezeGroups()) {
    cases.push_back({"frieze " + std::string(info.name), PatternDesign::OfFrieze(info.group, scale)});
  }
  return cases;
}

// The groups in the textile layouts: the laid-out pattern's own symmetry,
// held to the layout's unit as the straight ones to theirs.
std::vector<DesignCase> LaidOutGroups(int scale) {
  std::vector<DesignCase> cases;
  for (const auto& [layout, name] : {std::pair{RepeatLayout::HalfDrop, " half-drop"},
                                     std::pair{RepeatLayout::HalfBrick, " half-brick"}}) {
    for (DesignCase c : GroupsAndFriezes(scale)) {
      if (c.design.Frieze()) continue;
      c.name += name;
      c.layout = layout;
      cases.push_back(c);
    }
  }
  return cases;
}

std::vector<DesignCase> StraightAndLaidOut(int scale) {
  std::vector<DesignCase> cases = GroupsAndFriezes(scale);
  for (const DesignCase& c : LaidOutGroups(scale)) cases.push_back(c);
  return cases;
}

// A picture of the scaled view's size whose every pixel names itself: the
// tile of a group, and a square method's view, then show picture pixels.
RasterImage IndexPicture(int scale) {
  RasterImage picture = IndexTile(480 * scale);
  RasterImage view = RasterImage::Sized(480 * scale, 360 * scale);
  CopyArea(view, Rect{0, 0, view.Width(), view.Height()}, picture, Rect{0, 0, view.Width(), view.Height()});
  return view;
}

constexpr int kCutX = 123, kCutY = 77;

RasterImage UnitOf(const PatternDesign& design, const RasterImage& picture) {
  return RepeatUnit(design, picture, kCutX, kCutY);
}

// The unit of the case's layout, which repeats straight.
RasterImage UnitOf(const DesignCase& c, const RasterImage& picture) {
  return UnitInLayout(UnitOf(c.design, picture), c.layout);
}

Rect WholeUnit(const PatternDesign& design, RepeatLayout layout = RepeatLayout::Straight) {
  const PatternPeriod unit = UnitSizeInLayout(design.UnitSize(), layout);
  return Rect{0, 0, unit.width, unit.height};
}

bool AxisAligned(ExactPoint from, ExactPoint to) { return from.x == to.x || from.y == to.y; }

std::string Where(ExactPoint p) {
  std::string where = "(";
  return where.append(std::to_string(p.x.ToDouble())).append(", ").append(std::to_string(p.y.ToDouble())).append(")");
}

int Moved(const RasterImage& unit, const AffineMap& map, const PatternDesign& design) {
  const std::optional<PixelMap> pixels = PixelMap::Of(map);
  if (!pixels) return -1;
  return MovedPixels(unit, *pixels, design.Frieze().has_value());
}

class ElementsAtScale : public ::testing::TestWithParam<int> {};

// Every mirror, glide and half- or quarter-turn listed over the unit.
TEST_P(ElementsAtScale, ListedElementsHoldAsPixelPermutations) {
  const int scale = GetParam();
  const RasterImage picture = IndexPicture(scale);
  std::vector<DesignCase> cases = StraightAndLaidOut(scale);
  for (int method = kSquareTurn; method <= kSquareMirrorII; ++method) {
    for (const FieldCount fields : {FieldCount::Sixteen, FieldCount::ThirtySix}) {
      if (scale == 1) cases.push_back({"method " + std::to_string(method), PatternDesign::OfMethod(method, fields)});
    }
    if (scale == 1) {
      cases.push_back({"method " + std::to_string(method) + " half-drop", PatternDesign::OfMethod(method, FieldCount::Sixteen),
                       false, RepeatLayout::HalfDrop});
    }
  }
  for (const DesignCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RasterImage unit = UnitOf(c, picture);
    const SymmetryElements elements = ElementsMeeting(SymmetryOf(c.design, c.layout), WholeUnit(c.design, c.layout));
    int checked = 0;
    for (const MirrorLine& m : elements.mirrors) {
      if (c.hexagonal && !AxisAligned(m.from, m.to)) continue;
      EXPECT_EQ(Moved(unit, ReflectionAlong(m.from, m.to), c.design), 0) << "mirror " << Where(m.from) << Where(m.to);
      ++checked;
    }
    for (const GlideLine& g : elements.glides) {
      if (c.hexagonal && !AxisAligned(g.from, g.to)) continue;
      EXPECT_EQ(Moved(unit, ReflectionAlong(g.from, g.to, g.shift), c.design), 0)
          << "glide " << Where(g.from) << Where(g.to) << " by " << Where(g.shift);
      // Half the shift is no symmetry (where it is a pixel map at all): the shift is the glide's own.
      EXPECT_NE(Moved(unit, ReflectionAlong(g.from, g.to, Fraction(1, 2) * g.shift), c.design), 0);
      ++checked;
    }
    for (const TurnCentre& t : elements.rotations) {
      if (t.order == 3) continue;
      EXPECT_EQ(Moved(unit, TurnAbout(t.centre, 2), c.design), 0) << "half-turn at " << Where(t.centre);
      if (t.order == 4) {
        EXPECT_EQ(Moved(unit, TurnAbout(t.centre, 4), c.design), 0) << "quarter turn at " << Where(t.centre);
      }
      ++checked;
    }
    // Of the straight designs p1 and p3 have only translations; a layout
    // may leave only those too (pg's glides break at every other row).
    const std::vector<AffineMap> operations = SymmetryOf(c.design, c.layout).operations;
    const bool onlyTranslations =
        c.layout == RepeatLayout::Straight
            ? c.design.Group() == WallpaperGroup::P1 || c.design.Group() == WallpaperGroup::P3 ||
                  c.design.Frieze() == FriezeGroup::P1
            : std::all_of(operations.begin(), operations.end(), [](const AffineMap& m) { return m.IsTranslation(); });
    EXPECT_EQ(checked == 0, onlyTranslations);
  }
}

// The design's listed line through p along d, if it is listed.
template <typename Line>
const Line* ListedLine(const std::vector<Line>& lines, ExactPoint p, ExactPoint d) {
  for (const Line& line : lines) {
    if (Cross(line.to - line.from, d) == 0 && Cross(p - line.from, d) == 0) return &line;
  }
  return nullptr;
}

// Whether the line through p along d crosses the inside of the rectangle.
bool CrossesInside(ExactPoint p, ExactPoint d, Rect r) {
  int below = 0, above = 0;
  for (const ExactPoint corner : {ExactPoint{r.left, r.top}, ExactPoint{r.right, r.top}, ExactPoint{r.left, r.bottom},
                                  ExactPoint{r.right, r.bottom}}) {
    const Fraction side = Cross(d, corner - p);
    below += side < 0;
    above += side > 0;
  }
  return below > 0 && above > 0;
}

// A symmetry of the design found on its pixels must be listed as the
// element it is, wherever that lies in the cell: a translation of the
// design, a turn centre of an order it divides, a mirror, or a glide whose
// shift is its own up to whole periods of the line.
void ExpectListed(const AffineMap& map, const DesignSymmetry& symmetry, const SymmetryElements& listed, Rect cell) {
  const Fraction half(1, 2);
  if (map.IsTranslation()) {
    AffineMap reduced = map;
    reduced.tx = reduced.tx - symmetry.unit.x * Fraction((reduced.tx / symmetry.unit.x).Floor());
    if (symmetry.repeatsDown) reduced.ty = reduced.ty - symmetry.unit.y * Fraction((reduced.ty / symmetry.unit.y).Floor());
    EXPECT_TRUE(std::find(symmetry.operations.begin(), symmetry.operations.end(), reduced) != symmetry.operations.end())
        << "translation by " << Where(map.Shift());
  } else if (map.Determinant() == 1) {
    const AffineMap rest{1 - map.xx, -map.xy, -map.yx, 1 - map.yy, 0, 0};
    const ExactPoint centre = rest.Inverse()(map.Shift());
    if (centre.x < cell.left || centre.x > cell.right || centre.y < cell.top || centre.y > cell.bottom) return;
    const auto turn = std::find_if(listed.rotations.begin(), listed.rotations.end(),
                                   [&](const TurnCentre& t) { return t.centre == centre; });
    ASSERT_NE(turn, listed.rotations.end()) << "unlisted turn centre " << Where(centre);
    EXPECT_EQ(turn->order % (map.xx == 0 ? 4 : 2), 0) << "at " << Where(centre);
  } else {
    // The line through t / 2 along the map's fixed direction, moved by s = (t + A t) / 2.
    const ExactPoint t = map.Shift();
    const ExactPoint d = map.xx + 1 != 0 || map.yx != 0 ? ExactPoint{map.xx + 1, map.yx} : ExactPoint{map.xy, map.yy + 1};
    const ExactPoint through = half * t, shift = half * (t + map.Turn(t));
    if (!CrossesInside(through, d, cell)) return;
    const MirrorLine* mirror = ListedLine(listed.mirrors, through, d);
    const GlideLine* glide = ListedLine(listed.glides, through, d);
    ASSERT_TRUE(mirror != nullptr || glide != nullptr) << "unlisted line through " << Where(through);
    if (glide != nullptr) {
      const Fraction periods = Dot(shift - glide->shift, glide->shift) / Dot(glide->shift, glide->shift);
      EXPECT_TRUE(periods.IsWhole() && periods.Numerator() % 2 == 0) << "a shift not the glide's";
    }
  }
}

// The eight maps of the pixel grid onto itself that keep a point: the
// candidates' turning parts.
constexpr std::array<std::array<int, 4>, 8> kGridTurns = {{{1, 0, 0, 1}, {-1, 0, 0, 1}, {1, 0, 0, -1}, {-1, 0, 0, -1},
                                                           {0, 1, 1, 0}, {0, -1, -1, 0}, {0, -1, 1, 0}, {0, 1, -1, 0}}};

// Every pixel map of the unit (each of the grid's turns and mirrors, moved
// to every position of the unit) that moves no pixel is, moved by any
// whole number of units, an element of the cell's list or a translation of
// the design.
TEST_P(ElementsAtScale, NoExactSymmetryIsMissingFromTheList) {
  const int scale = GetParam();
  const RasterImage picture = IndexPicture(scale);
  for (const DesignCase& c : StraightAndLaidOut(scale)) {
    SCOPED_TRACE(c.name);
    const RasterImage unit = UnitOf(c, picture);
    const int w = unit.Width(), h = unit.Height();
    const DesignSymmetry symmetry = SymmetryOf(c.design, c.layout);
    const Rect cell = WholeUnit(c.design, c.layout);
    const SymmetryElements listed = ElementsMeeting(symmetry, cell);
    const int down = symmetry.repeatsDown ? 3 : 0;
    int found = 0;
    for (const auto& [xx, xy, yx, yy] : kGridTurns) {
      for (int ty = 0; ty < h; ++ty) {
        for (int tx = 0; tx < w; ++tx) {
          if (MovedPixels(unit, PixelMap{xx, xy, yx, yy, tx, ty}, c.design.Frieze().has_value(), 1) > 0) continue;
          ++found;
          // The same map of the plane: pixel centre p goes to L p + t + (1/2, 1/2) - L (1/2, 1/2).
          const Fraction half(1, 2);
          const AffineMap map{xx, xy, yx, yy, tx + half - half * (xx + xy), ty + half - half * (yx + yy)};
          for (int j = -down; j <= down; ++j) {
            for (int i = -3; i <= 3; ++i) {
              ExpectListed(AffineMap::Translation({i * w, j * h}).After(map), symmetry, listed, cell);
              if (::testing::Test::HasFatalFailure()) return;
            }
          }
        }
      }
    }
    EXPECT_GE(found, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, ElementsAtScale, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& param) { return std::to_string(80 * param.param); });

// --- The domain.

struct PointF {
  double x, y;
};

bool Inside(const std::vector<PointF>& polygon, PointF p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const PointF a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

std::vector<PointF> Mapped(const AffineMap& map, const std::vector<ExactPoint>& corners) {
  std::vector<PointF> mapped;
  for (const ExactPoint& p : corners) {
    const ExactPoint q = map(p);
    mapped.push_back({q.x.ToDouble(), q.y.ToDouble()});
  }
  return mapped;
}

// Points spread over the cell, none on a line of the designs: each lies
// in exactly one image of the domain under the symmetries, the units'
// translations included.
TEST(DomainOfEachDesign, ItsImagesCoverTheCellOnce) {
  std::vector<DesignCase> cases = StraightAndLaidOut(1);
  for (const DesignCase& c : StraightAndLaidOut(2)) cases.push_back({c.name + " at 2", c.design, false, c.layout});
  for (int method = kSquareTurn; method <= kTriangleTurn; ++method) {
    for (const RepeatLayout layout : {RepeatLayout::Straight, RepeatLayout::HalfDrop, RepeatLayout::HalfBrick}) {
      cases.push_back({"method " + std::to_string(method) + " in layout " + std::to_string(static_cast<int>(layout)),
                       PatternDesign::OfMethod(method, FieldCount::Sixteen), false, layout});
    }
  }
  for (const DesignCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignSymmetry symmetry = SymmetryOf(c.design, c.layout);
    ASSERT_GE(symmetry.domain.size(), 3u);
    std::vector<std::vector<PointF>> images;
    const int down = symmetry.repeatsDown ? 2 : 0;
    for (const AffineMap& op : symmetry.operations) {
      for (int j = -down; j <= down; ++j) {
        for (int i = -2; i <= 2; ++i) {
          images.push_back(Mapped(AffineMap::Translation({i * symmetry.unit.x, j * symmetry.unit.y}).After(op),
                                  symmetry.domain));
        }
      }
    }
    const double width = symmetry.unit.x.ToDouble(), height = symmetry.unit.y.ToDouble();
    int wrong = 0;
    for (double y = 0.37; y < height; y += height / 23.7) {
      for (double x = 0.61; x < width; x += width / 19.3) {
        const auto covering = std::count_if(images.begin(), images.end(), [&](const auto& image) {
          return Inside(image, {x, y});
        });
        if (covering != 1) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    // The domain's area is the cell's shared out among the symmetries.
    double twiceArea = 0;
    const std::vector<PointF> domain = Mapped(AffineMap(), symmetry.domain);
    for (std::size_t i = 0; i < domain.size(); ++i) {
      const PointF a = domain[i], b = domain[(i + 1) % domain.size()];
      twiceArea += a.x * b.y - a.y * b.x;
    }
    EXPECT_NEAR(std::abs(twiceArea) / 2 * static_cast<double>(symmetry.operations.size()), width * height, 1e-6);
  }
}

// --- The hexagonal lattices and the window's triangles, not to the pixel.

// How many of the unit's pixels the map of the plane sends to a pixel
// whose tile (or picture) pixel is within two of the one expected there,
// as a share of all: where the map is exact in the plane, all but those
// near the slots' edges.
double ShareNearlyKept(const RasterImage& unit, const AffineMap& map) {
  const testing::RepeatedUnit pattern{unit};
  int kept = 0;
  for (int y = 0; y < unit.Height(); ++y) {
    for (int x = 0; x < unit.Width(); ++x) {
      const ExactPoint centre{Fraction(2 * x + 1, 2), Fraction(2 * y + 1, 2)};
      const ExactPoint to = map(centre);
      const testing::TilePixel a = pattern.At(x, y), b = pattern.At(to.x.Floor(), to.y.Floor());
      if (std::abs(a.u - b.u) <= 2 && std::abs(a.v - b.v) <= 2) ++kept;
    }
  }
  return static_cast<double>(kept) / (unit.Width() * unit.Height());
}

AffineMap TurnAboutBy(ExactPoint centre, const AffineMap& linear) {
  const ExactPoint moved = centre - linear(centre);
  return {linear.xx, linear.xy, linear.yx, linear.yy, moved.x, moved.y};
}

// The hexagon of the groups: centres (2w a + w b, 3h b), corners (+-w, +-h)
// and (0, +-2h) about them; the turns by a sixth are M, by a third M^2.
TEST(HexagonalElements, LieWhereTheHexagonPutsThem) {
  for (const int scale : {1, 2}) {
    const int side = 80 * scale;
    const PatternPeriod unitSize = RepeatUnitOfGroup(WallpaperGroup::P6, side);
    const Fraction w = unitSize.width / 2, h = unitSize.height / 6;
    const AffineMap m{Fraction(1, 2), w / (2 * h), -3 * h / (2 * w), Fraction(1, 2), 0, 0};
    const auto isCentre = [&](ExactPoint p) {
      const Fraction b = p.y / (3 * h), a = (p.x - w * b) / (2 * w);
      return a.IsWhole() && b.IsWhole();
    };
    const auto isCorner = [&](ExactPoint p) {
      for (const ExactPoint corner : {ExactPoint{w, h}, ExactPoint{w, -h}, ExactPoint{-w, h}, ExactPoint{-w, -h},
                                      ExactPoint{0, 2 * h}, ExactPoint{0, -2 * h}}) {
        if (isCentre(p - corner)) return true;
      }
      return false;
    };
    const Rect cell{0, 0, unitSize.width, unitSize.height};
    const RasterImage tile = IndexTile(side);
    for (const WallpaperGroup group :
         {WallpaperGroup::P3, WallpaperGroup::P3m1, WallpaperGroup::P31m, WallpaperGroup::P6, WallpaperGroup::P6m}) {
      const std::string name(InfoOf(group).name);
      SCOPED_TRACE(name + " at " + std::to_string(scale));
      const bool sixfold = group == WallpaperGroup::P6 || group == WallpaperGroup::P6m;
      const SymmetryElements elements = ElementsMeeting(PatternDesign::OfGroup(group, scale), cell);
      int centres = 0, corners = 0;
      for (const TurnCentre& t : elements.rotations) {
        if (t.order == 2) continue;
        EXPECT_EQ(t.order, isCentre(t.centre) && sixfold ? 6 : 3) << Where(t.centre);
        EXPECT_TRUE(isCentre(t.centre) || isCorner(t.centre)) << Where(t.centre);
        (isCentre(t.centre) ? centres : corners) += 1;
      }
      // In the cell, its edges included: the centre (w, 3h) and the four on
      // its corners, and the six hexagon corners (w, h), (0, 2h), (2w, 2h),
      // (0, 4h), (2w, 4h), (w, 5h).
      EXPECT_EQ(centres, 5);
      EXPECT_EQ(corners, 6);
      // The oblique mirrors run through the centres, at 30 degrees in p3m1
      // (towards the corners), at 60 in p31m (towards the sides' middles).
      std::vector<ExactPoint> directions;
      if (group == WallpaperGroup::P3m1 || group == WallpaperGroup::P6m) directions.insert(directions.end(), {{w, h}, {w, -h}});
      if (group == WallpaperGroup::P31m || group == WallpaperGroup::P6m) directions.insert(directions.end(), {{w, 3 * h}, {w, -3 * h}});
      int oblique = 0;
      for (const MirrorLine& mirror : elements.mirrors) {
        if (AxisAligned(mirror.from, mirror.to)) continue;
        ++oblique;
        const ExactPoint d = mirror.to - mirror.from;
        EXPECT_TRUE(std::any_of(directions.begin(), directions.end(), [&](ExactPoint e) { return Cross(d, e) == 0; }));
        // Along the line from a centre: one of the hexagon's centres lies on it.
        bool throughACentre = false;
        for (int b = -2; b <= 4 && !throughACentre; ++b) {
          for (int a = -3; a <= 3 && !throughACentre; ++a) {
            throughACentre = Cross(ExactPoint{2 * w * a + w * b, 3 * h * b} - mirror.from, d) == 0;
          }
        }
        EXPECT_TRUE(throughACentre) << Where(mirror.from) << Where(mirror.to);
      }
      EXPECT_EQ(oblique > 0, !directions.empty());
      // On pixels, the turn by a third about a corner and each oblique
      // mirror keep nearly every pixel's tile pixel.
      const RasterImage unit = BuildRepeatUnit(group, tile);
      EXPECT_GT(ShareNearlyKept(unit, TurnAboutBy({w, h}, m.After(m))), 0.9);
      if (sixfold) {
        EXPECT_GT(ShareNearlyKept(unit, TurnAboutBy({0, 0}, m)), 0.9);
      }
      for (const MirrorLine& mirror : elements.mirrors) {
        if (AxisAligned(mirror.from, mirror.to)) continue;
        EXPECT_GT(ShareNearlyKept(unit, ReflectionAlong(mirror.from, mirror.to)), 0.9) << Where(mirror.from);
      }
    }
  }
}

// "Dreieck - Spiegelung" mirrors its triangles across their upright sides
// only, so it has the elements of pmg; "Dreieck - Drehung" those of p6.
// Both hold nearly everywhere on the window's own pixels, and the mirrors
// along the slanted sides that p3m1 would have do not.
TEST(TriangleMethodElements, HoldNearlyOnTheWindowsPixels) {
  const RasterImage picture = IndexPicture(1);
  for (const int method : {kTriangleMirror, kTriangleTurn}) {
    for (const FieldCount fields : {FieldCount::Sixteen, FieldCount::ThirtySix}) {
      const PatternDesign design = PatternDesign::OfMethod(method, fields);
      SCOPED_TRACE(std::string(design.Names().name) + (fields == FieldCount::ThirtySix ? ", 36" : ", 16"));
      const RasterImage unit = UnitOf(design, picture);
      const SymmetryElements elements = ElementsMeeting(design, WholeUnit(design));
      const auto counts = [&](std::size_t mirrors, std::size_t glides) {
        EXPECT_EQ(elements.mirrors.size(), mirrors);
        EXPECT_EQ(elements.glides.size(), glides);
      };
      method == kTriangleMirror ? counts(2, 2) : counts(0, 0);
      for (const MirrorLine& m : elements.mirrors) EXPECT_GT(ShareNearlyKept(unit, ReflectionAlong(m.from, m.to)), 0.95);
      for (const GlideLine& g : elements.glides) EXPECT_GT(ShareNearlyKept(unit, ReflectionAlong(g.from, g.to, g.shift)), 0.9);
      for (const TurnCentre& t : elements.rotations) {
        if (t.order == 3) continue;
        EXPECT_GT(ShareNearlyKept(unit, TurnAbout(t.centre, 2)), 0.9) << Where(t.centre);
      }
      if (method == kTriangleMirror) {
        // The slanted side from (1, 30) to (70, 70).
        EXPECT_LT(ShareNearlyKept(unit, ReflectionAlong({1, 30}, {70, 70})), 0.2);
        EXPECT_TRUE(std::none_of(elements.rotations.begin(), elements.rotations.end(),
                                 [](const TurnCentre& t) { return t.order == 3; }));
      }
    }
  }
}

// Each line once, each centre once; a line meets the area over a length.
TEST(ElementsMeeting, ListEachElementOnceAndOnlyWithinTheArea) {
  for (const DesignCase& c : GroupsAndFriezes(1)) {
    SCOPED_TRACE(c.name);
    const Rect area{37, 11, 401, 290};
    const SymmetryElements elements = ElementsMeeting(c.design, area);
    std::vector<std::pair<ExactPoint, ExactPoint>> lines;
    for (const MirrorLine& m : elements.mirrors) lines.emplace_back(m.from, m.to);
    for (const GlideLine& g : elements.glides) lines.emplace_back(g.from, g.to);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto [from, to] = lines[i];
      EXPECT_NE(from, to);
      for (const ExactPoint p : {from, to}) {
        EXPECT_TRUE(p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom) << Where(p);
      }
      for (std::size_t j = i + 1; j < lines.size(); ++j) {
        const bool same = Cross(lines[j].second - lines[j].first, to - from) == 0 && Cross(lines[j].first - from, to - from) == 0;
        EXPECT_FALSE(same) << "a line listed twice through " << Where(from);
      }
    }
    for (std::size_t i = 0; i < elements.rotations.size(); ++i) {
      const ExactPoint p = elements.rotations[i].centre;
      EXPECT_TRUE(p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom) << Where(p);
      for (std::size_t j = i + 1; j < elements.rotations.size(); ++j) EXPECT_NE(elements.rotations[j].centre, p);
    }
    // The cell is the unit at the origin, whatever the area.
    const PatternPeriod unit = c.design.UnitSize();
    EXPECT_EQ(elements.cell, (std::vector<ExactPoint>{{0, 0}, {unit.width, 0}, {unit.width, unit.height}, {0, unit.height}}));
  }
}

}  // namespace
}  // namespace mosalith
