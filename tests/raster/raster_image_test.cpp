// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/raster_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "raster/picture_holder.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::FourColours;
using testing::NoiseImage;

TEST(RasterImage, NewImageIsEmptyUntilBothSizesAreSetThenWhite) {
  RasterImage image;
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.Depth(), PixelDepth::Device);
  EXPECT_FALSE(image.Transparent());
  // One side alone gives no pixels, so the image still counts as empty; the white pixels appear
  // once the height is set too.
  image.SetWidth(480);
  EXPECT_TRUE(image.Empty());
  image.SetHeight(360);
  EXPECT_EQ(image.Width(), 480);
  EXPECT_EQ(image.Height(), 360);
  EXPECT_EQ(FirstMismatch(image, 480, 360, [](int, int) { return clWhite; }), "");
}

TEST(RasterImage, ResizeKeepsOldPictureTopLeftAndWhitensTheRest) {
  for (PixelDepth depth : {PixelDepth::Device, PixelDepth::Bits24, PixelDepth::Bits32}) {
    RasterImage image = FourColours(depth);
    image.SetWidth(3);
    image.SetHeight(3);
    // The 2 x 2 picture grown by one column and then one row. The same table serves for the
    // narrowed image below, which must keep just its left column: a, c, white.
    const Rgb want[3][3] = {{testing::kA, testing::kB, clWhite}, {testing::kC, testing::kD, clWhite},
                            {clWhite, clWhite, clWhite}};
    EXPECT_EQ(FirstMismatch(image, 3, 3, [&](int x, int y) { return want[y][x]; }), "");
    image.SetWidth(1);
    EXPECT_EQ(FirstMismatch(image, 1, 3, [&](int x, int y) { return want[y][x]; }), "");
    image.SetHeight(0);
    EXPECT_TRUE(image.Empty());
  }
}

TEST(RasterImage, RowStridesFollowTheBottomUpDibLayout) {
  struct Case {
    PixelDepth depth;
    int width;
    std::ptrdiff_t stride;
  };
  // Rows are padded up to a multiple of 4 bytes: 81 pixels of 3 bytes take 243 and become 244, one
  // such pixel takes 3 and becomes 4, and 5 one-byte indices become 8. 80 pixels need no padding
  // at either depth.
  for (const Case& c : {Case{PixelDepth::Bits24, 80, 240}, Case{PixelDepth::Bits24, 81, 244},
                        Case{PixelDepth::Bits24, 1, 4}, Case{PixelDepth::Bits32, 80, 320},
                        Case{PixelDepth::Indexed8, 5, 8}}) {
    RasterImage image = RasterImage::Sized(c.width, 7, c.depth);
    EXPECT_EQ(image.Stride(), c.stride) << c.width;
    // Bottom-up: the last row has the lowest address, one stride on is the row above.
    EXPECT_EQ(PixelRow(image, 6) + c.stride, PixelRow(image, 5));
    EXPECT_EQ(PixelRow(image, 6) + 6 * c.stride, PixelRow(image, 0));
  }
}

TEST(RasterImage, PixelRowOutsideTheImageFails) {
  RasterImage image = RasterImage::Sized(4, 3, PixelDepth::Bits24);
  // Just before the first row, just past the last of three, and far outside.
  for (int r : {-1, 3, 1000}) {
    try {
      PixelRow(image, r);
      FAIL() << r;
    } catch (const RasterError& e) {
      EXPECT_STREQ(e.what(), "Scan line index out of range");
    }
  }
  // With no rows at all, even row 0 is out of range.
  RasterImage empty;
  EXPECT_THROW(PixelRow(empty, 0), RasterError);
}

TEST(RasterImage, WholeRowsAreFilledAndCopiedCountingFromTheTopInEitherRowOrder) {
  // Each case: copy rows from..from+count-1 onto to.., then whiten rows
  // fill..fill+fillCount-1; overlapping copies run both ways.
  struct Case {
    int to, from, count, fill, fillCount;
  };
  for (PixelDepth depth : {PixelDepth::Device, PixelDepth::Bits24}) {
    // In the third case rows 0 to 3 go onto 1 to 4 and nothing is whitened, so row 4 must hold the
    // old row 3; copying from the top down would smear row 0 over all of them.
    for (const Case& c : {Case{0, 3, 3, 6, 1}, Case{3, 0, 3, 0, 2}, Case{1, 0, 4, 5, 0}, Case{0, 2, 5, 0, 7},
                          Case{2, 2, 0, 3, 2}}) {
      const RasterImage original = NoiseImage(5, 7, depth, 11);
      RasterImage image;
      AssignImage(image, original);
      image.CopyRows(c.to, c.from, c.count);
      // A byte value, not a colour: 0xFF in every byte of a pixel reads as white.
      image.FillRows(c.fill, c.fillCount, 0xFF);
      const auto expected = [&](int x, int y) {
        // The fill is tested first because it runs after the copy and wins where the two overlap.
        // Otherwise row y comes from y - to + from: with to 1 and from 0, row 3 shows the original
        // row 2.
        if (y >= c.fill && y < c.fill + c.fillCount) return clWhite;
        if (y >= c.to && y < c.to + c.count) return original.PixelAt(x, y - c.to + c.from);
        return original.PixelAt(x, y);
      };
      EXPECT_EQ(FirstMismatch(image, 5, 7, expected), "") << c.to << " " << c.from << " " << c.count;
    }
  }
}

TEST(RasterImage, RowRangesOutsideTheImageFail) {
  RasterImage image = RasterImage::Sized(4, 3, PixelDepth::Bits24);
  // For three rows: a start before the image, a count reaching past the end, a start at the end
  // with one row wanted, and a negative count. Each is tried as fill, as copy source and as copy
  // target.
  for (const auto& [first, count] : {std::pair{-1, 1}, std::pair{0, 4}, std::pair{3, 1}, std::pair{1, -1}}) {
    EXPECT_THROW(image.FillRows(first, count, 0), RasterError) << first << " " << count;
    EXPECT_THROW(image.CopyRows(0, first, count), RasterError) << first << " " << count;
    EXPECT_THROW(image.CopyRows(first, 0, count), RasterError) << first << " " << count;
  }
  // A start equal to the height is valid as long as no rows are asked for; likewise an empty image
  // accepts an empty copy.
  EXPECT_NO_THROW(image.FillRows(3, 0, 0));
  RasterImage empty;
  EXPECT_NO_THROW(empty.CopyRows(0, 0, 0));
}

TEST(RasterImage, SetPixelDepthKeepsEveryColour) {
  // 81 pixels take 243 bytes of a 244-byte row, so each row ends in a padding byte that the byte
  // comparison below must leave out.
  const RasterImage noise = NoiseImage(81, 13, PixelDepth::Bits24, 1);
  for (PixelDepth via : {PixelDepth::Bits32, PixelDepth::Device}) {
    RasterImage image;
    AssignImage(image, noise);
    SetPixelDepth(image, via);
    EXPECT_EQ(image.Depth(), via);
    EXPECT_EQ(FirstMismatch(image, noise), "");
    SetPixelDepth(image, PixelDepth::Bits24);
    EXPECT_EQ(FirstMismatch(image, noise), "");
    // The bytes of every pixel, not only its colour; the row padding holds nothing.
    for (int y = 0; y < 13; ++y) EXPECT_EQ(std::memcmp(PixelRow(image, y), PixelRow(noise, y), 81 * 3), 0) << y;
  }
}

TEST(RasterImage, ConversionTo32BitsWritesZeroFourthBytes) {
  RasterImage image = NoiseImage(3, 2, PixelDepth::Bits24, 2);
  SetPixelDepth(image, PixelDepth::Bits32);
  for (int y = 0; y < 2; ++y) {
    // Offsets 3, 7 and 11 are the bytes that 24-bit pixels do not have, so the conversion has to
    // supply them.
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelRow(image, y)[4 * x + 3], 0);
  }
}

TEST(RasterImage, IndexedPixelsReadThroughTheirColourTable) {
  RasterImage image;
  SetPixelDepth(image, PixelDepth::Indexed8);
  image.SetWidth(3);
  image.SetHeight(1);
  image.SetPalette({{0, 0, 0}, {128, 128, 128}, {255, 255, 255}});
  PixelRow(image, 0)[0] = 2;
  PixelRow(image, 0)[1] = 1;
  PixelRow(image, 0)[2] = 7;  // beyond the table
  EXPECT_EQ(image.PixelAt(0, 0), clWhite);
  EXPECT_EQ(image.PixelAt(1, 0), (Rgb{128, 128, 128}));
  // Index 7 has no entry in a table of three colours and reads as black instead of failing.
  EXPECT_EQ(image.PixelAt(2, 0), clBlack);
  // Conversion must look each index up: index 1 has to become the grey it stood for, not the
  // number 1.
  SetPixelDepth(image, PixelDepth::Bits24);
  EXPECT_EQ(image.PixelAt(1, 0), (Rgb{128, 128, 128}));
}

TEST(RasterImage, AssignImageMakesAnIndependentCopyKeepingTheCanvas) {
  RasterImage a = NoiseImage(5, 4, PixelDepth::Bits32, 3);
  a.SetTransparent(true);
  RasterImage b;
  // A setting made on the target beforehand, to show that the copy brings pixels, depth and
  // transparency but leaves the target's canvas settings alone.
  b.Canvas().copyMode = CopyMode::SRCAND;
  AssignImage(b, a);
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.Depth(), PixelDepth::Bits32);
  EXPECT_EQ(b.Canvas().copyMode, CopyMode::SRCAND);
  const Rgb before = a.PixelAt(0, 0);
  // Flipping all the bits of one colour byte is sure to change the pixel, so if the two images
  // shared memory, a would change as well.
  PixelRow(b, 0)[0] ^= 0xFF;
  EXPECT_EQ(a.PixelAt(0, 0), before);
  EXPECT_NE(b.PixelAt(0, 0), before);
  AssignImage(b, b);  // into itself: nothing changes
  EXPECT_NE(b.PixelAt(0, 0), before);
  EXPECT_EQ(b.Width(), 5);
}

TEST(RasterImage, HugeSizesAreRefusedBeforeAllocating) {
  RasterImage image;
  // Accepted, since the height is still 0 and no pixels are needed. The height below would make
  // 2^40 pixels.
  image.SetWidth(1 << 20);
  EXPECT_THROW(image.SetHeight(1 << 20), RasterError);
  EXPECT_THROW(image.SetWidth(-1), RasterError);
}

// 1 GiB of pixel memory, row padding included, is the most one image takes.
// Recreate leaves the new pixels as they come, so the accepted cases take
// address space but no memory.
TEST(RasterImage, PixelMemoryOfOneGibibyteIsAcceptedAndOneRowOrColumnMoreRefused) {
  struct Case {
    PixelDepth depth;
    int width, height;
    bool accepted;
  };
  // 16384 x 16384 at 4 bytes is exactly 2^30, and one more row adds 65536 bytes. The indexed case
  // has rows of 32769 bytes padded to 32772, times 32768 rows, which is 131072 bytes over.
  const Case cases[] = {
      {PixelDepth::Device, 16384, 16384, true},      {PixelDepth::Device, 16384, 16385, false},
      {PixelDepth::Bits32, 16385, 16384, false},     {PixelDepth::Bits24, 1, 1 << 28, true},  // 3 bytes padded to 4
      {PixelDepth::Bits24, 1, (1 << 28) + 1, false}, {PixelDepth::Indexed8, (1 << 15) + 1, 1 << 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    RasterImage image;
    // The depth comes first because it decides how many bytes Recreate has to ask for.
    SetPixelDepth(image, c.depth);
    if (c.accepted) {
      EXPECT_NO_THROW(image.Recreate(c.width, c.height));
      EXPECT_EQ(image.Width(), c.width);
      EXPECT_EQ(image.Height(), c.height);
      continue;
    }
    try {
      image.Recreate(c.width, c.height);
      ADD_FAILURE() << "accepted";
    } catch (const RasterError& e) {
      // The right-hand side is a std::string, so this compares the text and not two pointers.
      EXPECT_EQ(e.what(), "Not enough memory for an image of " + std::to_string(c.width) + " x " +
                              std::to_string(c.height) + " pixels");
    }
    // A refused size leaves the image as it was before the call, here without pixels.
    EXPECT_TRUE(image.Empty());
  }
}

TEST(RasterImage, ColourTableHoldsAtMost256Colours) {
  RasterImage image;
  SetPixelDepth(image, PixelDepth::Indexed8);
  image.SetPalette(std::vector<Rgb>(256, clWhite));
  EXPECT_EQ(image.Palette().size(), 256u);
  // One byte can index 256 entries at most. The refusal is an std::invalid_argument, not a
  // RasterError, and the table set before must survive it.
  EXPECT_THROW(image.SetPalette(std::vector<Rgb>(257, clWhite)), std::invalid_argument);
  EXPECT_EQ(image.Palette().size(), 256u);
}

TEST(PictureHolder, EmptyHolderDrawsOnAWhiteImageOfItsOwnSize) {
  PictureHolder holder(80, 80);
  RasterImage& canvas = holder.Canvas();
  EXPECT_EQ(FirstMismatch(canvas, 80, 80, [](int, int) { return clWhite; }), "");
  // Compared by address: later calls must return the same image, or drawing done through an
  // earlier reference would be lost.
  EXPECT_EQ(&holder.Canvas(), &canvas);  // kept
  EXPECT_EQ(&holder.Bitmap(), &canvas);
}

TEST(PictureHolder, EmptyHolderGivesAnEmptyBitmap) {
  PictureHolder holder(480, 360);
  // Unlike Canvas(), asking for the bitmap does not create an image of the holder's size; it
  // yields one without pixels, and the holder then counts as holding a bitmap.
  EXPECT_TRUE(holder.Bitmap().Empty());
  EXPECT_TRUE(holder.HoldsBitmap());
}

// A minimal graphic that is not a bitmap, enough to drive the holder's refusal without decoding
// anything.
struct FakeJpeg : ForeignGraphic {
  std::string KindName() const override { return "JPEG picture"; }
};

TEST(PictureHolder, ForeignGraphicRefusesCanvasAndGivesWayToAnEmptyBitmap) {
  PictureHolder holder(480, 360);
  holder.SetBitmap(NoiseImage(4, 4, PixelDepth::Bits24, 4));
  holder.SetGraphic(std::make_unique<FakeJpeg>());
  try {
    holder.Canvas();
    FAIL();
  } catch (const RasterError& e) {
    EXPECT_STREQ(e.what(), "Can only modify an image if it contains a bitmap");
  }
  // The order of these checks matters: the refused Canvas() call must leave the graphic in place,
  // while the Bitmap() call that follows discards it for an empty bitmap, after which Foreign() is
  // null.
  EXPECT_NE(holder.Foreign(), nullptr);
  EXPECT_TRUE(holder.Bitmap().Empty());
  EXPECT_EQ(holder.Foreign(), nullptr);
}

TEST(RasterImage, ContentStampChangesWithEveryWritableAccessAndNeverRepeats) {
  struct Access {
    const char* name;
    std::function<void(RasterImage&)> act;
    bool changes;
  };
  // Fetching a row for writing counts as a change even if nothing is written, because the image
  // cannot see later writes through the pointer. Reading uses std::as_const to pick the const Row,
  // which must leave the stamp alone, as must canvas settings, which touch no pixels.
  const std::vector<Access> accesses = {
      {"PixelRow for writing", [](RasterImage& i) { (void)PixelRow(i, 1); }, true},
      {"Row for writing", [](RasterImage& i) { (void)i.Row(0); }, true},
      {"Recreate", [](RasterImage& i) { i.Recreate(3, 3); }, true},
      {"SetWidth", [](RasterImage& i) { i.SetWidth(5); }, true},
      {"SetHeight", [](RasterImage& i) { i.SetHeight(5); }, true},
      {"SetTransparent", [](RasterImage& i) { i.SetTransparent(true); }, true},
      {"SetPalette", [](RasterImage& i) { i.SetPalette({clRed}); }, true},
      {"SetPixelDepth", [](RasterImage& i) { SetPixelDepth(i, PixelDepth::Bits32); }, true},
      {"AssignImage copying", [](RasterImage& i) { AssignImage(i, NoiseImage(4, 4, PixelDepth::Bits24, 8)); }, true},
      {"AssignImage taking over",
       [](RasterImage& i) {
         RasterImage other = NoiseImage(4, 4, PixelDepth::Bits24, 8);
         AssignImage(i, std::move(other));
       },
       true},
      {"move assignment", [](RasterImage& i) { i = NoiseImage(4, 4, PixelDepth::Bits24, 8); }, true},
      {"moved away", [](RasterImage& i) { RasterImage taker = std::move(i); }, true},
      {"taken over",
       [](RasterImage& i) {
         // Here the tested image is the one being emptied: losing its pixels must change its stamp
         // too, or a holder of the old stamp would take it for unchanged.
         RasterImage taker;
         AssignImage(taker, std::move(i));
       },
       true},
      {"reading", [](RasterImage& i) { (void)std::as_const(i).Row(1), (void)i.PixelAt(1, 1), (void)i.Stride(); },
       false},
      {"canvas settings", [](RasterImage& i) { i.Canvas().penColor = clRed; }, false},
  };
  for (const Access& a : accesses) {
    RasterImage image = NoiseImage(4, 4, PixelDepth::Bits24, 7);
    const std::uint64_t stamp = image.ContentStamp();
    // Asking for the stamp must not itself change it, or the comparison after the access would
    // prove nothing.
    EXPECT_EQ(image.ContentStamp(), stamp) << a.name;
    a.act(image);
    EXPECT_EQ(image.ContentStamp() != stamp, a.changes) << a.name;
  }
  const RasterImage first = NoiseImage(4, 4, PixelDepth::Bits24, 7), second = NoiseImage(4, 4, PixelDepth::Bits24, 7);
  EXPECT_NE(first.ContentStamp(), second.ContentStamp()) << "two images, even alike, never share a stamp";
}

TEST(PictureHolder, HeldImagesStayOpaque) {
  PictureHolder holder(80, 80);
  RasterImage transparent = NoiseImage(4, 4, PixelDepth::Bits24, 5);
  transparent.SetTransparent(true);
  // AssignImage copies the transparent flag, as tested above, so the holder itself has to see that
  // the image is opaque when Bitmap() returns it. Copying leaves the source transparent for the
  // SetBitmap case below, which hands it over by move.
  AssignImage(holder.Canvas(), transparent);
  EXPECT_FALSE(holder.Bitmap().Transparent());
  holder.SetBitmap(std::move(transparent));
  EXPECT_FALSE(holder.Bitmap().Transparent());
}

}  // namespace
}  // namespace mosalith
