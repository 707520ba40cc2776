// SPDX-License-Identifier: GPL-3.0-or-later
// The design: what it answers without building anything (its unit's size,
// its size as in the window, the picture pixels it reads, its names) held
// to the units it builds.

#include "pattern/pattern_design.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pattern/pattern_unit.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;
using testing::ReadsEachEdgeOf;
using testing::ReadsNothingOutside;
using testing::RegionOf;

// A label for failure messages, such as "p4g at 3, nearest, 16 fields" for that group at scale 3.
// A method has no scale of its own to choose, so none is written; box resampling goes unmentioned.
std::string NameOf(const PatternDesign& design) {
  std::string name(design.Names().name);
  if (!design.Method()) name += " at " + std::to_string(design.Scale());
  if (design.HowResampled() == Resampling::Nearest) name += ", nearest";
  return name + (design.Fields() == FieldCount::ThirtySix ? ", 36 fields" : ", 16 fields");
}

// Every method at both field counts, every group and frieze at two scales
// and both resamplings.
std::vector<PatternDesign> EveryDesign() {
  std::vector<PatternDesign> designs;
  for (const FieldCount fields : {FieldCount::Sixteen, FieldCount::ThirtySix}) {
    // The methods are consecutive numbers from 0 to 5, which lets the loop run from the first
    // constant to the last.
    for (int method = kSquareTurn; method <= kTriangleTurn; ++method) {
      designs.push_back(PatternDesign::OfMethod(method, fields));
    }
    for (const WallpaperGroupInfo& info : WallpaperGroups()) {
      for (const int scale : {1, 3}) {
        for (const Resampling how : {Resampling::Box, Resampling::Nearest}) {
          designs.push_back(PatternDesign::OfGroup(info.group, scale, how, fields));
        }
      }
    }
    for (const FriezeGroupInfo& info : FriezeGroups()) {
      // Friezes come with box resampling alone here; one with nearest is taken in the test of the
      // picture's area.
      for (const int scale : {1, 3}) designs.push_back(PatternDesign::OfFrieze(info.group, scale, Resampling::Box, fields));
    }
  }
  return designs;
}

TEST(PatternDesign, SizesAreThoseOfWhatItBuilds) {
  const RasterImage picture = NoiseImage(1000, 700, PixelDepth::Bits24, 21);
  for (const PatternDesign& design : EveryDesign()) {
    SCOPED_TRACE(NameOf(design));
    const RasterImage unit = RepeatUnit(design, picture, 157, 93);
    EXPECT_EQ(unit.Width(), design.UnitSize().width);
    EXPECT_EQ(unit.Height(), design.UnitSize().height);
    // Fields are 80 pixels wide: 36 of them make 6 by 6 and so 480, 16 make 4 by 4 and so 320. At
    // scale 3 with 36 fields the side is 1440.
    const int side = (design.Fields() == FieldCount::ThirtySix ? 480 : 320) * design.Scale();
    // A frieze is one band high: one tile, or two with a mirror along it.
    const int height = design.Frieze() ? unit.Height() : side;
    EXPECT_EQ(design.SizeAsInWindow(), (PatternSize{side, height}));
    if (design.Frieze()) {
      // The expected height was read from the unit itself, so this ties it to a known value: one
      // or two tiles, which is 240 or 480 at scale 3.
      EXPECT_TRUE(height == 80 * design.Scale() || height == 160 * design.Scale());
    }
    if (design.Method()) {
      // With the scale fixed at 1, the side computed above is 320 or 480, and the window's view
      // must be a square of just that size.
      EXPECT_EQ(design.Scale(), 1);
      const RasterImage view = MethodView(design, picture, 157, 93);
      EXPECT_EQ(view.Width(), side);
      EXPECT_EQ(view.Height(), side);
    }
  }
}

// The renderer decodes a JPEG no further than PictureArea: what lies
// outside must not change the unit, and a group's tile shows the area's
// edges.
TEST(PatternDesign, ReadsThePictureOnlyInItsArea) {
  struct Case {
    int width, height, cutX, cutY;
  };
  // The pictures are wider than high, of 480 by 360, and higher than wide. In the second the cut
  // reaches the far corner, as 400 + 80 = 480 and 280 + 80 = 360; in the third it starts at the
  // left edge.
  const Case cases[] = {{1000, 700, 157, 93}, {480, 360, 400, 280}, {1213, 1931, 0, 1}};
  for (const Case& c : cases) {
    const RasterImage picture = NoiseImage(c.width, c.height, PixelDepth::Bits24, 22);
    for (const PatternDesign& design : {PatternDesign::OfMethod(kSquareMirror, FieldCount::ThirtySix),
                                        PatternDesign::OfMethod(kTriangleTurn, FieldCount::Sixteen),
                                        PatternDesign::OfGroup(WallpaperGroup::P6m, 2),
                                        PatternDesign::OfGroup(WallpaperGroup::Cmm, 3, Resampling::Nearest),
                                        PatternDesign::OfGroup(WallpaperGroup::P1, 5),
                                        PatternDesign::OfFrieze(FriezeGroup::P2mg, 2, Resampling::Nearest)}) {
      SCOPED_TRACE(NameOf(design) + " from " + std::to_string(c.width) + " x " + std::to_string(c.height));
      const Rect area = design.PictureArea(c.width, c.height, c.cutX, c.cutY);
      // The right and bottom bounds are exclusive, so they may equal the picture's size. This
      // stops the case early, because the checks below cut the picture along this area.
      ASSERT_TRUE(area.left >= 0 && area.top >= 0 && area.right <= c.width && area.bottom <= c.height);
      // The check gets the building of the unit as a function, so it can run it on pictures of its
      // own making and compare the results.
      EXPECT_EQ(ReadsNothingOutside([&](const RasterImage& p) { return RepeatUnit(design, p, c.cutX, c.cutY); },
                                    picture, area),
                "");
      // Held only there, the picture gives the same unit, and for a method
      // the same window view.
      EXPECT_EQ(FirstMismatch(RepeatUnit(design, RegionOf(picture, area), c.cutX, c.cutY),
                              RepeatUnit(design, picture, c.cutX, c.cutY)),
                "");
      // MethodView throws for a group or a frieze, so it may be called for methods only.
      if (design.Method()) {
        EXPECT_EQ(FirstMismatch(MethodView(design, RegionOf(picture, area), c.cutX, c.cutY),
                                MethodView(design, picture, c.cutX, c.cutY)),
                  "");
      }
      if (!design.Method()) {
        // This is the opposite bound: the area must not be larger than what is read. DesignTile
        // throws for a method, so the check is left to groups and friezes.
        EXPECT_EQ(ReadsEachEdgeOf([&](const RasterImage& p) { return DesignTile(design, p, c.cutX, c.cutY); },
                                  picture, area),
                  "");
      }
    }
  }
}

TEST(PatternDesign, NamesAndWordsComeWithTheDesign) {
  // A method is named by its caption, and by the group it shows.
  const DesignNames mirror = PatternDesign::OfMethod(kSquareMirror, FieldCount::Sixteen).Names();
  // The space at the end belongs to the caption and is kept in the name.
  EXPECT_EQ(mirror.name, "Quadrat - Spiegelung ");
  EXPECT_EQ(mirror.SymbolAndOrbifold(), "pmm (*2222)");
  EXPECT_EQ(mirror.german, "Spiegelungen in zwei Richtungen");
  // Indexed by method number, so the order must follow the constants. Different methods may show
  // the same group, as the first two do.
  const std::string methodSymbols[] = {"p4 (442)", "p4 (442)", "pmm (*2222)", "pmm (*2222)", "pmg (22*)", "p6 (632)"};
  for (int method = kSquareTurn; method <= kTriangleTurn; ++method) {
    EXPECT_EQ(PatternDesign::OfMethod(method, FieldCount::ThirtySix).Names().SymbolAndOrbifold(),
              methodSymbols[method]);
  }
  // A number that is no method gives empty names and does not throw.
  const DesignNames unknown = PatternDesign::OfMethod(-1, FieldCount::Sixteen).Names();
  EXPECT_EQ(unknown.name, "");
  // With nothing to join, no lone brackets may remain.
  EXPECT_EQ(unknown.SymbolAndOrbifold(), "");
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    // The scale of 4 must leave no trace in the names, which are the table's own words.
    const DesignNames names = PatternDesign::OfGroup(info.group, 4).Names();
    EXPECT_EQ(names.name, info.name);
    EXPECT_EQ(names.symbol, info.name);
    EXPECT_EQ(names.orbifold, info.orbifold);
    EXPECT_EQ(names.english, info.english);
    EXPECT_EQ(names.german, info.german);
  }
  for (const FriezeGroupInfo& info : FriezeGroups()) {
    const DesignNames names = PatternDesign::OfFrieze(info.group, 2).Names();
    EXPECT_EQ(names.name, info.name);
    EXPECT_EQ(names.orbifold, info.orbifold);
    EXPECT_EQ(names.german, info.german);
  }
  const DesignNames p4g = PatternDesign::OfGroup(WallpaperGroup::P4g).Names();
  EXPECT_EQ(p4g.SymbolAndOrbifold() + " – " + std::string(p4g.german),
            "p4g (4*2) – Vierteldrehungen, Spiegelachsen neben den Drehpunkten");
  EXPECT_EQ(PatternDesign::OfFrieze(FriezeGroup::P2mm).Names().SymbolAndOrbifold(), "p2mm (*22∞)");
  EXPECT_EQ(PatternDesign::OfFrieze(FriezeGroup::P11g).Names().SymbolAndOrbifold(), "p11g (∞×)");
}

TEST(PatternDesign, EqualWhenTheyMakeTheSame) {
  // A design made without arguments is a complete one and equals this method with 16 fields.
  EXPECT_EQ(PatternDesign(), PatternDesign::OfMethod(kSquareMirrorII, FieldCount::Sixteen));
  // A number outside 0 to 5 is kept as it was given and not moved into the range.
  EXPECT_EQ(PatternDesign::OfMethod(7, FieldCount::Sixteen).Method(), PatternMethod{7});
  EXPECT_EQ(PatternDesign::OfGroup(WallpaperGroup::P3).Method(), std::nullopt);
  EXPECT_EQ(PatternDesign::OfMethod(kSquareTurn, FieldCount::Sixteen).Group(), std::nullopt);
  const PatternDesign p6m = PatternDesign::OfGroup(WallpaperGroup::P6m, 2);
  // Spelling out the last two arguments shows their defaults: box resampling and 16 fields.
  EXPECT_EQ(p6m, PatternDesign::OfGroup(WallpaperGroup::P6m, 2, Resampling::Box, FieldCount::Sixteen));
  // The first four differ from p6m in one argument each: group, scale, resampling, fields. The
  // last carries the group's number as a method's, so comparing numbers without the kind would not
  // be enough.
  for (const PatternDesign& other :
       {PatternDesign::OfGroup(WallpaperGroup::P6, 2), PatternDesign::OfGroup(WallpaperGroup::P6m, 3),
        PatternDesign::OfGroup(WallpaperGroup::P6m, 2, Resampling::Nearest),
        PatternDesign::OfGroup(WallpaperGroup::P6m, 2, Resampling::Box, FieldCount::ThirtySix),
        PatternDesign::OfMethod(static_cast<int>(WallpaperGroup::P6m), FieldCount::Sixteen)}) {
    EXPECT_NE(p6m, other) << NameOf(other);
  }
  // A frieze and a group may share a name, never a design.
  EXPECT_NE(PatternDesign::OfFrieze(FriezeGroup::P2), PatternDesign::OfGroup(WallpaperGroup::P2));
  EXPECT_EQ(PatternDesign::OfFrieze(FriezeGroup::P2).Frieze(), FriezeGroup::P2);
  EXPECT_EQ(PatternDesign::OfFrieze(FriezeGroup::P2).Group(), std::nullopt);
  EXPECT_NE(PatternDesign::OfMethod(kSquareTurn, FieldCount::Sixteen),
            PatternDesign::OfMethod(kSquareTurn, FieldCount::ThirtySix));
}

TEST(PatternDesign, UnitFromAPictureHandedOverIsTheSame) {
  const RasterImage picture = NoiseImage(1500, 1100, PixelDepth::Bits24, 23);
  for (const PatternDesign& design : {PatternDesign::OfMethod(kTriangleMirror, FieldCount::ThirtySix),
                                      PatternDesign::OfGroup(WallpaperGroup::Pgg, 3),
                                      PatternDesign::OfFrieze(FriezeGroup::P11m, 2)}) {
    SCOPED_TRACE(NameOf(design));
    RasterImage handedOver;
    // A copy is handed over, so the original is still there to build the reference unit from.
    AssignImage(handedOver, picture);
    const RasterImage unit = RepeatUnit(design, std::move(handedOver), 44, 55);
    EXPECT_EQ(FirstMismatch(unit, RepeatUnit(design, picture, 44, 55)), "");
    // Looking at the picture after the move is intended: it must be empty, which shows that its
    // pixels were taken over and not copied.
    EXPECT_TRUE(handedOver.Empty());
  }
}

TEST(PatternDesign, EachKindBuildsOnlyWhatItHas) {
  const RasterImage picture = NoiseImage(480, 360, PixelDepth::Bits24, 24);
  const PatternDesign method = PatternDesign::OfMethod(kSquareTurn, FieldCount::Sixteen);
  const PatternDesign group = PatternDesign::OfGroup(WallpaperGroup::P2);
  EXPECT_THROW(DesignTile(method, picture, 0, 0), std::invalid_argument);
  // The tile is one that a group's design really made, so the method is what has to cause the
  // refusal.
  EXPECT_THROW(RepeatUnitOfTile(method, DesignTile(group, picture, 0, 0)), std::invalid_argument);
  EXPECT_THROW(MethodView(group, picture, 0, 0), std::invalid_argument);
}

}  // namespace
}  // namespace mosalith
