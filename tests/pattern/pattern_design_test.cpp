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

std::string NameOf(const PatternDesign& design) {
  std::string name(design.Names().name);
  if (design.Group()) name += " at " + std::to_string(design.Scale());
  if (design.HowResampled() == Resampling::Nearest) name += ", nearest";
  return name + (design.Fields() == FieldCount::ThirtySix ? ", 36 fields" : ", 16 fields");
}

// Every method at both field counts, every group at two scales and both
// resamplings.
std::vector<PatternDesign> EveryDesign() {
  std::vector<PatternDesign> designs;
  for (const FieldCount fields : {FieldCount::Sixteen, FieldCount::ThirtySix}) {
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
    const int side = (design.Fields() == FieldCount::ThirtySix ? 480 : 320) * design.Scale();
    EXPECT_EQ(design.SizeAsInWindow(), (PatternSize{side, side}));
    if (design.Method()) {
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
  const Case cases[] = {{1000, 700, 157, 93}, {480, 360, 400, 280}, {1213, 1931, 0, 1}};
  for (const Case& c : cases) {
    const RasterImage picture = NoiseImage(c.width, c.height, PixelDepth::Bits24, 22);
    for (const PatternDesign& design : {PatternDesign::OfMethod(kSquareMirror, FieldCount::ThirtySix),
                                        PatternDesign::OfMethod(kTriangleTurn, FieldCount::Sixteen),
                                        PatternDesign::OfGroup(WallpaperGroup::P6m, 2),
                                        PatternDesign::OfGroup(WallpaperGroup::Cmm, 3, Resampling::Nearest),
                                        PatternDesign::OfGroup(WallpaperGroup::P1, 5)}) {
      SCOPED_TRACE(NameOf(design) + " from " + std::to_string(c.width) + " x " + std::to_string(c.height));
      const Rect area = design.PictureArea(c.width, c.height, c.cutX, c.cutY);
      ASSERT_TRUE(area.left >= 0 && area.top >= 0 && area.right <= c.width && area.bottom <= c.height);
      EXPECT_EQ(ReadsNothingOutside([&](const RasterImage& p) { return RepeatUnit(design, p, c.cutX, c.cutY); },
                                    picture, area),
                "");
      // Held only there, the picture gives the same unit, and for a method
      // the same window view.
      EXPECT_EQ(FirstMismatch(RepeatUnit(design, RegionOf(picture, area), c.cutX, c.cutY),
                              RepeatUnit(design, picture, c.cutX, c.cutY)),
                "");
      if (design.Method()) {
        EXPECT_EQ(FirstMismatch(MethodView(design, RegionOf(picture, area), c.cutX, c.cutY),
                                MethodView(design, picture, c.cutX, c.cutY)),
                  "");
      }
      if (design.Group()) {
        EXPECT_EQ(ReadsEachEdgeOf([&](const RasterImage& p) { return DesignTile(design, p, c.cutX, c.cutY); },
                                  picture, area),
                  "");
      }
    }
  }
}

TEST(PatternDesign, NamesAndWordsComeWithTheDesign) {
  EXPECT_EQ(PatternDesign::OfMethod(kSquareMirror, FieldCount::Sixteen).Names().name, "Quadrat - Spiegelung ");
  EXPECT_EQ(PatternDesign::OfMethod(kTriangleTurn, FieldCount::ThirtySix).Names().name, "Dreieck - Drehung");
  EXPECT_EQ(PatternDesign::OfMethod(-1, FieldCount::Sixteen).Names().name, "");
  EXPECT_EQ(PatternDesign::OfMethod(kSquareTurn, FieldCount::Sixteen).Names().german, "");
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    const DesignNames names = PatternDesign::OfGroup(info.group, 4).Names();
    EXPECT_EQ(names.name, info.name);
    EXPECT_EQ(names.english, info.english);
    EXPECT_EQ(names.german, info.german);
  }
  EXPECT_EQ(PatternDesign::OfGroup(WallpaperGroup::P4g).Names().german,
            "Vierteldrehungen, diagonale Spiegelungen neben den Drehpunkten");
}

TEST(PatternDesign, EqualWhenTheyMakeTheSame) {
  EXPECT_EQ(PatternDesign(), PatternDesign::OfMethod(kSquareMirrorII, FieldCount::Sixteen));
  EXPECT_EQ(PatternDesign::OfMethod(7, FieldCount::Sixteen).Method(), PatternMethod{7});
  EXPECT_EQ(PatternDesign::OfGroup(WallpaperGroup::P3).Method(), std::nullopt);
  EXPECT_EQ(PatternDesign::OfMethod(kSquareTurn, FieldCount::Sixteen).Group(), std::nullopt);
  const PatternDesign p6m = PatternDesign::OfGroup(WallpaperGroup::P6m, 2);
  EXPECT_EQ(p6m, PatternDesign::OfGroup(WallpaperGroup::P6m, 2, Resampling::Box, FieldCount::Sixteen));
  for (const PatternDesign& other :
       {PatternDesign::OfGroup(WallpaperGroup::P6, 2), PatternDesign::OfGroup(WallpaperGroup::P6m, 3),
        PatternDesign::OfGroup(WallpaperGroup::P6m, 2, Resampling::Nearest),
        PatternDesign::OfGroup(WallpaperGroup::P6m, 2, Resampling::Box, FieldCount::ThirtySix),
        PatternDesign::OfMethod(static_cast<int>(WallpaperGroup::P6m), FieldCount::Sixteen)}) {
    EXPECT_NE(p6m, other) << NameOf(other);
  }
  EXPECT_NE(PatternDesign::OfMethod(kSquareTurn, FieldCount::Sixteen),
            PatternDesign::OfMethod(kSquareTurn, FieldCount::ThirtySix));
}

TEST(PatternDesign, UnitFromAPictureHandedOverIsTheSame) {
  const RasterImage picture = NoiseImage(1500, 1100, PixelDepth::Bits24, 23);
  for (const PatternDesign& design : {PatternDesign::OfMethod(kTriangleMirror, FieldCount::ThirtySix),
                                      PatternDesign::OfGroup(WallpaperGroup::Pgg, 3)}) {
    SCOPED_TRACE(NameOf(design));
    RasterImage handedOver;
    AssignImage(handedOver, picture);
    const RasterImage unit = RepeatUnit(design, std::move(handedOver), 44, 55);
    EXPECT_EQ(FirstMismatch(unit, RepeatUnit(design, picture, 44, 55)), "");
    EXPECT_TRUE(handedOver.Empty());
  }
}

TEST(PatternDesign, EachKindBuildsOnlyWhatItHas) {
  const RasterImage picture = NoiseImage(480, 360, PixelDepth::Bits24, 24);
  const PatternDesign method = PatternDesign::OfMethod(kSquareTurn, FieldCount::Sixteen);
  const PatternDesign group = PatternDesign::OfGroup(WallpaperGroup::P2);
  EXPECT_THROW(DesignTile(method, picture, 0, 0), std::invalid_argument);
  EXPECT_THROW(RepeatUnitOfTile(method, DesignTile(group, picture, 0, 0)), std::invalid_argument);
  EXPECT_THROW(MethodView(group, picture, 0, 0), std::invalid_argument);
}

}  // namespace
}  // namespace mosalith
