// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/original_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pattern/compose.h"
#include "raster/picture_holder.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;

// The frame's place in most of the tests here. The two values differ, so a view that swapped x and
// y would not match the reference.
constexpr int kCutX = 123, kCutY = 45;

// The view drawn into an image of its own.
RasterImage Drawn(OriginalView& view, const RasterImage& source, int cutX, int cutY) {
  // A new image for each drawing means that nothing left from an earlier one can pass for a
  // correct result.
  RasterImage shown;
  view.Draw(shown, source, cutX, cutY);
  return shown;
}

// An 8-bit picture of four colours, whose table decides each of them.
RasterImage IndexedStripes() {
  RasterImage image;
  SetPixelDepth(image, PixelDepth::Indexed8);
  image.SetPalette({clBlack, clWhite, Rgb{120, 90, 40}, Rgb{10, 200, 77}});
  image.SetWidth(160);
  image.SetHeight(120);
  for (int y = 0; y < 120; ++y) {
    // Each pixel is one byte, an index into the table above. A step in x adds 7, which is 3 modulo
    // 4, so a row begins 0, 3, 2, 1 and all four colours occur in it.
    for (int x = 0; x < 160; ++x) PixelRow(image, y)[x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 4);
  }
  return image;
}

// A way of changing a picture. The start makes a new source for each case, the change works on it
// in place, and the route names the case when an expectation fails.
struct Change {
  std::string route;
  std::function<RasterImage()> start;
  std::function<void(RasterImage&)> change;
};

TEST(OriginalView, EveryChangeOfTheSourceIsDrawnAnewWhileAnUnchangedOneIsReused) {
  // Where a single byte is changed it is flipped with an exclusive or, which gives another value
  // whatever the noise held there. The offset 3 * 300 is pixel 300 of a row at three bytes a
  // pixel.
  const std::vector<Change> changes = {
      {"a pixel written through PixelRow", [] { return NoiseImage(480, 360, PixelDepth::Bits24, 1); },
       [](RasterImage& image) { PixelRow(image, 200)[3 * 300] ^= 0xFF; }},
      {"a pixel written through Row", [] { return NoiseImage(480, 360, PixelDepth::Device, 2); },
       [](RasterImage& image) { image.Row(0)[1] ^= 0x40; }},
      {"recreated and filled as a loader does", [] { return NoiseImage(480, 360, PixelDepth::Bits24, 3); },
       [](RasterImage& image) {
         image.Recreate(240, 180);
         // The fill covers the whole stride, padding included, so no byte of the new rows is left
         // unset.
         for (int y = 0; y < 180; ++y) std::fill_n(PixelRow(image, y), image.Stride(), std::uint8_t{7});
       }},
      {"width set", [] { return NoiseImage(480, 360, PixelDepth::Bits24, 4); },
       [](RasterImage& image) { image.SetWidth(300); }},
      {"height set", [] { return NoiseImage(480, 360, PixelDepth::Bits32, 5); },
       [](RasterImage& image) { image.SetHeight(100); }},
      // The bottom-left pixel's colour is left out: the view shows white there.
      {"made transparent", [] { return NoiseImage(48, 36, PixelDepth::Bits24, 6); },
       [](RasterImage& image) { image.SetTransparent(true); }},
      {"colour table set", [] { return IndexedStripes(); },
       [](RasterImage& image) { image.SetPalette({clRed, clBlack, clWhite, Rgb{1, 2, 3}}); }},
      {"depth set, then a pixel written", [] { return NoiseImage(480, 360, PixelDepth::Bits24, 9); },
       [](RasterImage& image) {
         SetPixelDepth(image, PixelDepth::Bits32);
         // The flipped byte makes sure that the picture looks different, which a change from 24 to
         // 32 bits need not do by itself.
         PixelRow(image, 0)[0] ^= 0xFF;
       }},
      {"another picture copied in", [] { return NoiseImage(480, 360, PixelDepth::Bits24, 10); },
       [](RasterImage& image) { AssignImage(image, NoiseImage(480, 360, PixelDepth::Bits24, 11)); }},
      {"another picture's pixels taken over", [] { return NoiseImage(480, 360, PixelDepth::Bits24, 12); },
       [](RasterImage& image) {
         RasterImage other = NoiseImage(480, 360, PixelDepth::Bits24, 13);
         // The other picture dies when this change ends, so the source has to own the pixels it
         // took by then.
         AssignImage(image, std::move(other));
       }},
      {"another picture moved in", [] { return NoiseImage(480, 360, PixelDepth::Bits24, 14); },
       [](RasterImage& image) { image = NoiseImage(480, 360, PixelDepth::Bits24, 15); }},
      {"moved away", [] { return NoiseImage(480, 360, PixelDepth::Bits24, 16); },
       [](RasterImage& image) { RasterImage taken = std::move(image); }},
      {"its pixels taken over by another", [] { return NoiseImage(480, 360, PixelDepth::Bits24, 17); },
       [](RasterImage& image) {
         // The taker is destroyed together with what it took. The view is then asked to draw the
         // source as the taking left it.
         RasterImage taker;
         AssignImage(taker, std::move(image));
       }},
  };
  for (const Change& c : changes) {
    RasterImage source = c.start();
    OriginalView view;
    // This first drawing gives the view something to keep. Without it there would be nothing
    // outdated that the drawing after the change could wrongly show.
    const RasterImage before = Drawn(view, source, kCutX, kCutY);
    ASSERT_EQ(FirstMismatch(before, DrawOriginalView(source, kCutX, kCutY)), "") << c.route;
    // The source is unchanged and only the frame moves, from 123, 45 to 124, 47. Whatever the view
    // kept must serve the new place and must not bring back the old frame.
    EXPECT_EQ(FirstMismatch(Drawn(view, std::as_const(source), kCutX + 1, kCutY + 2),
                            DrawOriginalView(source, kCutX + 1, kCutY + 2)),
              "")
        << c.route << ": the frame moved";
    c.change(source);
    // The reference is drawn after the change by the free function, which is not given the view
    // and so cannot profit from what it keeps.
    const RasterImage fresh = DrawOriginalView(source, kCutX, kCutY);
    // A change that did not show would make the next check worthless, because an outdated view
    // would pass it too.
    ASSERT_NE(FirstMismatch(fresh, before), "") << c.route << ": the change must show in the view";
    EXPECT_EQ(FirstMismatch(Drawn(view, source, kCutX, kCutY), fresh), "") << c.route;
  }
}

// A graphic that is no bitmap, defined only as far as the holder needs to accept one.
struct StrangeGraphic : ForeignGraphic {
  std::string KindName() const override { return "metafile"; }
};

TEST(OriginalView, TheWindowsHolderIsDrawnAnewAfterEveryLoadOrDrawing) {
  // These changes act on the holder and not on an image taken from it. The last one flips a byte
  // of pixel 479, the last in a row of 480, at four bytes a pixel.
  const std::vector<std::pair<std::string, std::function<void(PictureHolder&)>>> changes = {
      {"a picture loaded", [](PictureHolder& h) { h.SetBitmap(NoiseImage(640, 480, PixelDepth::Bits24, 21)); }},
      {"a graphic of another kind loaded",
       [](PictureHolder& h) { h.SetGraphic(std::make_unique<StrangeGraphic>()); }},
      {"drawn on through its canvas", [](PictureHolder& h) { PixelRow(h.Canvas(), 300)[4 * 479] ^= 0x80; }},
  };
  for (const auto& [route, change] : changes) {
    PictureHolder holder{480, 360};
    holder.SetBitmap(NoiseImage(480, 360, PixelDepth::Device, 20));
    OriginalView view;
    const RasterImage before = Drawn(view, holder.Bitmap(), kCutX, kCutY);
    change(holder);
    // The bitmap is asked for again after the change; a reference kept from before it might no
    // longer be the holder's picture.
    const RasterImage fresh = DrawOriginalView(holder.Bitmap(), kCutX, kCutY);
    ASSERT_NE(FirstMismatch(fresh, before), "") << route << ": the change must show in the view";
    EXPECT_EQ(FirstMismatch(Drawn(view, holder.Bitmap(), kCutX, kCutY), fresh), "") << route;
  }
}

TEST(OriginalView, TwoPicturesOfTheSameSizeTakenInTurnEachShowTheirOwn) {
  const RasterImage first = NoiseImage(480, 360, PixelDepth::Bits24, 30);
  const RasterImage second = NoiseImage(480, 360, PixelDepth::Bits24, 31);
  OriginalView view;
  // The pictures agree in size and depth, so neither can tell the view which one it has. The
  // second round also returns to pictures drawn before, where a copy kept from the wrong one would
  // show.
  for (const RasterImage* source : {&first, &second, &first, &second}) {
    EXPECT_EQ(FirstMismatch(Drawn(view, *source, 0, 0), DrawOriginalView(*source, 0, 0)), "");
  }
}

TEST(OriginalView, RedrawnIntoTheSameImageKeepsItsMemoryAndNothingOfItsPicture) {
  const RasterImage source = NoiseImage(640, 480, PixelDepth::Bits24, 40);
  OriginalView view;
  RasterImage shown = NoiseImage(100, 50, PixelDepth::Bits24, 41);  // another size and depth at first
  // The pen is set before the first drawing, so the check at the end covers both drawings.
  shown.Canvas().penColor = Rgb{1, 2, 3};
  view.Draw(shown, source, kCutX, kCutY);
  ASSERT_EQ(FirstMismatch(shown, DrawOriginalView(source, kCutX, kCutY)), "");
  // The address is taken only after the first drawing, since the image may need new memory to grow
  // from 100 by 50 to the view's size. From then on the size stays the same.
  const std::uint8_t* pixels = std::as_const(shown).Row(0);
  view.Draw(shown, source, 7, 250);
  EXPECT_EQ(FirstMismatch(shown, DrawOriginalView(source, 7, 250)), "") << "the first frame must be gone";
  EXPECT_EQ(std::as_const(shown).Row(0), pixels);
  EXPECT_EQ(shown.Canvas().penColor, (Rgb{1, 2, 3}));
}

// The caller hands in the tile's holder so that it can look at the state composing leaves there.
// The rosette is local and dropped with the call.
RasterImage Compose(const RasterImage& source, int method, FieldCount fields, int cutX, int cutY, PictureHolder& tile) {
  PictureHolder rosette{160, 160};
  const int view = PatternViewSize(fields);
  return ComposePattern(PatternRequest{.source = source, .cutX = cutX, .cutY = cutY,
                                       .design = PatternDesign::OfMethod(method, fields), .viewWidth = view,
                                       .viewHeight = view, .tileHolder = tile, .rosetteHolder = rosette});
}

TEST(OriginalView, PatternsComposedFromTheStretchedCopyAreTheSourcesOwn) {
  RasterImage transparent = NoiseImage(97, 61, PixelDepth::Bits24, 41);
  transparent.SetTransparent(true);
  const RasterImage empty;
  const RasterImage large = NoiseImage(1013, 777, PixelDepth::Bits24, 40);
  const RasterImage small = NoiseImage(97, 61, PixelDepth::Bits32, 42);
  for (const RasterImage* source : std::vector<const RasterImage*>{&large, &small, &transparent, &empty}) {
    OriginalView view;
    // The reference comes from the view, so the view must outlive all the compositions below and
    // is not used for another source meanwhile.
    const RasterImage& stretched = view.Stretched(*source);
    for (int method = 0; method <= 5; ++method) {
      for (const FieldCount fields : {FieldCount::Sixteen, FieldCount::ThirtySix}) {
        // Each composition gets a tile of its own, so neither can start from, or overwrite, what
        // the other left.
        PictureHolder fromSource{80, 80}, fromStretched{80, 80};
        // The place 317, 201 lies beyond the last pixel of the 97 x 61 pictures but inside the
        // large one, and must give equal patterns in both cases.
        const RasterImage want = Compose(*source, method, fields, 317, 201, fromSource);
        EXPECT_EQ(FirstMismatch(Compose(stretched, method, fields, 317, 201, fromStretched), want), "")
            << source->Width() << " x " << source->Height() << ", method " << method << ", "
            << PatternViewSize(fields) << " pixels";
        EXPECT_EQ(FirstMismatch(fromStretched.Bitmap(), fromSource.Bitmap()), "") << "the tile's last state";
      }
    }
  }
}

}  // namespace
}  // namespace mosalith
