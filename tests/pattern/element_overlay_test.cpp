// SPDX-License-Identifier: GPL-3.0-or-later
// The elements drawn over a pattern: every pixel away from the strokes
// keeps the pattern's colour, the mirrors' light cores lie on the mirrors,
// and the overlay made from one unit is the overlay of the whole picture.

#include "pattern/element_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pattern/pattern_unit.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;

struct OverlayCase {
  std::string name;
  PatternDesign design;
  int width, height;
};

std::vector<OverlayCase> Cases() {
  return {{"pmm", PatternDesign::OfGroup(WallpaperGroup::Pmm), 400, 300},
          {"p4g at 2", PatternDesign::OfGroup(WallpaperGroup::P4g, 2), 700, 500},
          {"p6m", PatternDesign::OfGroup(WallpaperGroup::P6m), 333, 517},
          {"p31m at 3", PatternDesign::OfGroup(WallpaperGroup::P31m, 3), 500, 400},
          {"frieze p2mg", PatternDesign::OfFrieze(FriezeGroup::P2mg), 701, 80},
          {"Dreieck - Spiegelung", PatternDesign::OfMethod(kTriangleMirror, FieldCount::Sixteen), 320, 320},
          {"Dreieck - Drehung, tile", PatternDesign::OfMethod(kTriangleTurn, FieldCount::ThirtySix), 140, 240}};
}

// The picture the overlay makes, put together as the writer does.
RasterImage Assembled(const OverlaidRepeat& overlaid, int width, int height) {
  RasterImage picture = RasterImage::Sized(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool corner = x < overlaid.corner.Width() && y < overlaid.corner.Height();
      const Rgb c = corner ? overlaid.corner.PixelAt(x, y)
                           : overlaid.unit.PixelAt(x % overlaid.unit.Width(), y % overlaid.unit.Height());
      picture.Canvas() = CanvasSettings{.brushColor = c, .penColor = c};
      DrawRectangle(picture, x, y, x + 1, y + 1);
    }
  }
  return picture;
}

RasterImage Overlaid(const OverlayCase& c, const RasterImage& unit) {
  return Assembled(OverlayElements(c.design, unit, c.width, c.height), c.width, c.height);
}

RasterImage Plain(const RasterImage& unit, int width, int height) {
  RasterImage picture = RasterImage::Sized(width, height);
  for (int y = 0; y < height; y += unit.Height()) {
    for (int x = 0; x < width; x += unit.Width()) {
      const int w = std::min(unit.Width(), width - x), h = std::min(unit.Height(), height - y);
      CopyArea(picture, Rect{x, y, x + w, y + h}, unit, Rect{0, 0, w, h});
    }
  }
  return picture;
}

double DistanceToSegment(double px, double py, ExactPoint a, ExactPoint b) {
  const double ax = a.x.ToDouble(), ay = a.y.ToDouble(), bx = b.x.ToDouble(), by = b.y.ToDouble();
  const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
  const double t = length == 0 ? 0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// How near to its element a stroke may come to a pixel's centre: a line's
// half width (its light core and one dark edge) and half a pixel's
// diagonal; a symbol's reach.
struct Reaches {
  double line, symbol;
};

Reaches ReachesOf(const PatternDesign& design) {
  const ElementLook look = LookOf(design);
  return {1.5 * look.unit * std::sqrt(2.0) + 0.71, ElementReach(look) + 0.71};
}

double NearestStroke(double x, double y, const SymmetryElements& elements) {
  double nearest = 1e9;
  for (const MirrorLine& m : elements.mirrors) nearest = std::min(nearest, DistanceToSegment(x, y, m.from, m.to));
  for (const GlideLine& g : elements.glides) nearest = std::min(nearest, DistanceToSegment(x, y, g.from, g.to));
  for (const std::vector<ExactPoint>* outline : {&elements.cell, &elements.domain}) {
    for (std::size_t i = 0; i < outline->size(); ++i) {
      nearest = std::min(nearest, DistanceToSegment(x, y, (*outline)[i], (*outline)[(i + 1) % outline->size()]));
    }
  }
  return nearest;
}

double NearestSymbol(double x, double y, const SymmetryElements& elements) {
  double nearest = 1e9;
  for (const TurnCentre& t : elements.rotations) {
    nearest = std::min(nearest, std::hypot(x - t.centre.x.ToDouble(), y - t.centre.y.ToDouble()));
  }
  return nearest;
}

TEST(ElementOverlay, LeavesEveryPixelAwayFromItsStrokesAsThePatternHasIt) {
  const RasterImage picture = NoiseImage(900, 700, PixelDepth::Bits24, 31);
  for (const OverlayCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const RasterImage unit = RepeatUnit(c.design, picture, 97, 41);
    const RasterImage overlaid = Overlaid(c, unit);
    const RasterImage plain = Plain(unit, c.width, c.height);
    const Reaches reach = ReachesOf(c.design);
    const int margin = static_cast<int>(reach.symbol) + 1;
    const SymmetryElements elements =
        ElementsMeeting(c.design, Rect{-margin, -margin, c.width + margin, c.height + margin});
    int away = 0, changedAway = 0, changed = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const bool differs = overlaid.PixelAt(x, y) != plain.PixelAt(x, y);
        changed += differs;
        if (NearestStroke(x + 0.5, y + 0.5, elements) <= reach.line ||
            NearestSymbol(x + 0.5, y + 0.5, elements) <= reach.symbol) {
          continue;
        }
        ++away;
        changedAway += differs;
      }
    }
    EXPECT_EQ(changedAway, 0);
    EXPECT_GT(away, c.width * c.height / 3);
    EXPECT_GT(changed, 0);
  }
}

// A mirror's light core, two units wide, is white where nothing else is
// drawn: an upright or level line whitens the pixels it crosses, or where it
// runs along their edge those on both sides; a slanted one leaves the
// pixel under it light at least.
TEST(ElementOverlay, DrawsTheMirrorsWhiteWhereTheyLie) {
  const RasterImage picture = NoiseImage(900, 700, PixelDepth::Bits24, 32);
  for (const OverlayCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const RasterImage unit = RepeatUnit(c.design, picture, 12, 250);
    const RasterImage overlaid = Overlaid(c, unit);
    const Reaches reach = ReachesOf(c.design);
    const SymmetryElements elements = ElementsMeeting(c.design, Rect{0, 0, c.width, c.height});
    SymmetryElements others = elements;
    int sampled = 0;
    for (std::size_t i = 0; i < elements.mirrors.size(); ++i) {
      const MirrorLine& m = elements.mirrors[i];
      others.mirrors.erase(others.mirrors.begin() + static_cast<std::ptrdiff_t>(i));
      for (double t = 0.05; t < 1; t += 0.1) {
        const double x = m.from.x.ToDouble() + t * (m.to.x - m.from.x).ToDouble();
        const double y = m.from.y.ToDouble() + t * (m.to.y - m.from.y).ToDouble();
        if (NearestStroke(x, y, others) <= 2 * reach.line || NearestSymbol(x, y, others) <= reach.symbol) continue;
        const bool upright = m.from.x == m.to.x || m.from.y == m.to.y;
        for (const double dx : {-0.25, 0.25}) {
          for (const double dy : {-0.25, 0.25}) {
            const int px = static_cast<int>(std::floor(x + dx)), py = static_cast<int>(std::floor(y + dy));
            if (px < 0 || py < 0 || px >= c.width || py >= c.height) continue;
            const Rgb shown = overlaid.PixelAt(px, py);
            if (upright) {
              EXPECT_EQ(shown, clWhite) << "by (" << x << ", " << y << ")";
            } else if (px == static_cast<int>(std::floor(x)) && py == static_cast<int>(std::floor(y))) {
              EXPECT_GE(std::min({shown.r, shown.g, shown.b}), 160) << "by (" << x << ", " << y << ")";
            }
            ++sampled;
          }
        }
      }
      others.mirrors.insert(others.mirrors.begin() + static_cast<std::ptrdiff_t>(i), m);
    }
    EXPECT_EQ(sampled > 0, !elements.mirrors.empty());
  }
}

// The unit overlaid and repeated, the cell and domain drawn once by the
// origin: the same picture as the elements drawn over the whole pattern.
TEST(ElementOverlay, MadeFromOneUnitIsTheOverlayOfTheWholePicture) {
  const RasterImage picture = NoiseImage(900, 700, PixelDepth::Bits24, 33);
  for (const OverlayCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const RasterImage unit = RepeatUnit(c.design, picture, 300, 200);
    RasterImage whole = Plain(unit, c.width, c.height);
    DrawElementsOver(whole, c.design, Rect{0, 0, c.width, c.height});
    EXPECT_EQ(FirstMismatch(Overlaid(c, unit), whole), "");
  }
}

}  // namespace
}  // namespace mosalith
