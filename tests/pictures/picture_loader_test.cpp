#include "pictures/picture_loader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
// jerror.h needs jpeglib.h first; it gives the library's message codes.
#include <jerror.h>

#include "pictures/foreign_graphics.h"
#include "pictures/picture_sources.h"
#include "tests/pictures/jpeg_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::EncodeJpeg;
using testing::FirstMismatch;
using testing::FourColours;
using testing::PhotoLike;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The loader without Qt: a bitmap decoder that must not be reached here.
int decoderCalls = 0;
RasterImage CountingDecoder(std::span<const std::uint8_t>) {
  ++decoderCalls;
  return FourColours(PixelDepth::Bits24);
}

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF, b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF), Put16(b, at + 2, v >> 16);
}

// One 16x16 image: directory, entry, then a BITMAPINFOHEADER and its pixels.
Bytes Icon() {
  Bytes b(6 + 16 + 40 + 16 * 16 * 4 + 16 * 4, 0);
  Put16(b, 2, 1), Put16(b, 4, 1);
  b[6] = 16, b[7] = 16;
  Put16(b, 10, 1), Put16(b, 12, 32);
  Put32(b, 14, static_cast<std::uint32_t>(b.size() - 22)), Put32(b, 18, 22);
  Put32(b, 22, 40), Put32(b, 26, 16), Put32(b, 30, 32), Put16(b, 34, 1), Put16(b, 36, 32);
  return b;
}

// A METAHEADER and the end record (size 3 words, function 0).
Bytes Wmf() {
  Bytes b(18 + 6, 0);
  Put16(b, 0, 1), Put16(b, 2, 9), Put16(b, 4, 0x300), Put32(b, 6, 12);
  Put32(b, 18, 3);
  return b;
}

Bytes PlaceableWmf() {
  Bytes b(22, 0);
  Put32(b, 0, 0x9AC6CDD7);
  Put16(b, 10, 100), Put16(b, 12, 80), Put16(b, 14, 1440);
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= static_cast<std::uint32_t>(b[i] | b[i + 1] << 8);
  Put16(b, 20, sum);
  const Bytes body = Wmf();
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// An ENHMETAHEADER of 88 bytes and the EMR_EOF record of 20.
Bytes Emf() {
  Bytes b(108, 0);
  Put32(b, 0, 1), Put32(b, 4, 88), Put32(b, 40, 0x464D4520), Put32(b, 44, 0x10000), Put32(b, 48, 108);
  Put32(b, 52, 2);
  Put32(b, 88, 14), Put32(b, 92, 20);
  return b;
}

Bytes Damaged(Bytes b, std::size_t at, std::uint8_t value) {
  b[at] = value;
  return b;
}

Bytes Cut(const Bytes& b, std::size_t size) { return {b.begin(), b.begin() + static_cast<std::ptrdiff_t>(size)}; }

// A bitmap file header that claims a size; the decoder must never see it.
Bytes BitmapClaiming(std::int32_t width, std::int32_t height) {
  Bytes b(54, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, 54), Put32(b, 10, 54), Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width)), Put32(b, 22, static_cast<std::uint32_t>(height));
  Put16(b, 26, 1), Put16(b, 28, 24);
  return b;
}

std::string LoadFailure(const std::string& path, PictureHolder& holder) {
  try {
    LoadPictureFile(path, holder, CountingDecoder);
  } catch (const PictureError& e) {
    return e.what();
  }
  return "no failure";
}

TEST(PictureLoader, EveryFailureHasItsMessageAndKeepsThePreviousPicture) {
  TempDir dir;
  const Bytes jpeg = EncodeJpeg(PhotoLike(20, 20, 1));
  const std::string tooLarge = "Picture too large: 100000 x 100000 pixels (at most 134217728 pixels)";
  const struct {
    std::string name;
    Bytes content;  // the file is not made when empty and the name starts with "missing"
    std::string message;
  } cases[] = {
      {"photo.png", jpeg, "Unknown picture file extension (.png)"},
      {"photo.Tiff", jpeg, "Unknown picture file extension (.Tiff)"},
      {"noextension", jpeg, "Unknown picture file extension (.)"},
      {"dotted.dir/noextension", jpeg, "Unknown picture file extension (.)"},
      {"trailingdot.", jpeg, "Unknown picture file extension (.)"},
      {"missing.xyz", {}, "Unknown picture file extension (.xyz)"},
      {"missing.jpg", {}, "Cannot open file " + dir.Path("missing.jpg")},
      {"missing.bmp", {}, "Cannot open file " + dir.Path("missing.bmp")},
      {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "Bitmap image is not valid"},
      {"jpeg.bmp", jpeg, "Bitmap image is not valid"},
      {"signature-only.bmp", {'B', 'M'}, "Bitmap image is not valid"},
      {"huge.bmp", BitmapClaiming(100000, 100000), tooLarge},
      {"huge-top-down.bmp", BitmapClaiming(100000, -100000), tooLarge},
      {"text.ico", {'h', 'e', 'l', 'l', 'o'}, "Icon image is not valid"},
      {"cursor.ico", Damaged(Icon(), 2, 2), "Icon image is not valid"},
      {"cut.ico", Cut(Icon(), 100), "Icon image is not valid"},
      {"empty.ico", {0}, "Icon image is not valid"},
      {"text.wmf", {'h', 'e', 'l', 'l', 'o'}, "Metafile is not valid"},
      {"bad-checksum.wmf", Damaged(PlaceableWmf(), 20, 0), "Metafile is not valid"},
      {"cut.wmf", Cut(Wmf(), 20), "Metafile is not valid"},
      {"cut.emf", Cut(Emf(), 100), "Metafile is not valid"},
      {"unsigned.emf", Damaged(Emf(), 40, 0), "Metafile is not valid"},
      {"text.jpg", {'h', 'e', 'l', 'l', 'o'}, "JPEG error #" + std::to_string(JERR_NO_SOI)},
      {"headerless.jpeg", Cut(jpeg, testing::FindMarker(jpeg, 0xDA)), "JPEG error #" + std::to_string(JERR_SOF_NO_SOS)},
  };
  std::filesystem::create_directory(dir.Path("dotted.dir"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.name.starts_with("missing") ? dir.Path(c.name) : dir.Write(c.name, c.content);
    PictureHolder holder(480, 360);
    AssignImage(holder.Bitmap(), FourColours(PixelDepth::Bits24));
    decoderCalls = 0;
    EXPECT_EQ(LoadFailure(path, holder), c.message);
    EXPECT_EQ(decoderCalls, 0);
    ASSERT_TRUE(holder.HoldsBitmap());
    EXPECT_EQ(FirstMismatch(holder.Bitmap(), FourColours(PixelDepth::Bits24)), "");
  }
}

TEST(PictureLoader, OtherKindsOfGraphicLoadAndGiveWayToAnEmptyRasterImage) {
  TempDir dir;
  const Bytes jpeg = EncodeJpeg(PhotoLike(30, 20, 1), {.kind = testing::JpegKind::Gray, .progressive = true});
  const struct {
    std::string name;
    Bytes content;
    std::string kind;
  } cases[] = {
      {"icon.ico", Icon(), "icon"},          {"ICON.ICO", Icon(), "icon"},
      {"plain.wmf", Wmf(), "metafile"},      {"placeable.WMF", PlaceableWmf(), "metafile"},
      {"enhanced.emf", Emf(), "metafile"},   {"enhanced-named.wmf", Emf(), "metafile"},
      {"photo.jpg", jpeg, "JPEG picture"},   {"photo.JPEG", jpeg, "JPEG picture"},
      {"empty.jpg", {}, "JPEG picture"},  // empty data are kept without a header parse
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHolder holder(480, 360);
    AssignImage(holder.Bitmap(), FourColours(PixelDepth::Bits24));
    LoadPictureFile(dir.Write(c.name, c.content), holder, CountingDecoder);
    ASSERT_NE(holder.Foreign(), nullptr);
    EXPECT_EQ(holder.Foreign()->KindName(), c.kind);
    const RasterImage& next = holder.Bitmap();
    EXPECT_TRUE(next.Empty());
    EXPECT_TRUE(holder.HoldsBitmap());
  }
  PictureHolder holder(480, 360);
  LoadPictureFile(dir.Write("header.jpg", jpeg), holder, CountingDecoder);
  const auto* picture = dynamic_cast<const JpegPicture*>(holder.Foreign());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Header().width, 30);
  EXPECT_EQ(picture->Header().height, 20);
  EXPECT_TRUE(picture->Header().grayscale);
  EXPECT_TRUE(picture->Header().progressive);
}

TEST(PictureLoader, BitmapsGoToTheDecoderAndAnEmptyBitmapFileIsAnEmptyPicture) {
  TempDir dir;
  PictureHolder holder(480, 360);
  AssignImage(holder.Bitmap(), PhotoLike(5, 5, 1));
  decoderCalls = 0;
  LoadPictureFile(dir.Write("empty.bmp", {}), holder, CountingDecoder);
  EXPECT_EQ(decoderCalls, 0);
  ASSERT_TRUE(holder.HoldsBitmap());
  EXPECT_TRUE(holder.Bitmap().Empty());

  LoadPictureFile(dir.Write("small.BMP", BitmapClaiming(2, 2)), holder, CountingDecoder);
  EXPECT_EQ(decoderCalls, 1);
  EXPECT_EQ(FirstMismatch(holder.Bitmap(), FourColours(PixelDepth::Bits24)), "");
}

std::string JpegFileFailure(const std::string& path, RasterImage& target) {
  try {
    LoadJpegFile(path, target);
  } catch (const PictureError& e) {
    return e.what();
  }
  return "no failure";
}

TEST(LoadJpegFile, DecodesWhateverTheExtensionAndKeepsTheTargetOnFailure) {
  TempDir dir;
  const Bytes jpeg = EncodeJpeg(PhotoLike(64, 48, 5));
  RasterImage target = FourColours(PixelDepth::Bits24);
  const struct {
    std::string name;
    Bytes content;
    std::string message;
  } failures[] = {
      {"bitmap.jpg", BitmapClaiming(2, 2), "JPEG error #" + std::to_string(JERR_NO_SOI)},
      {"empty.jpg", {}, "JPEG error #" + std::to_string(JERR_INPUT_EMPTY)},
      {"missing.jpg", {}, "Cannot open file " + dir.Path("missing.jpg")},
      {"folder.jpg", {}, "Cannot open file " + dir.Path("folder.jpg")},
  };
  std::filesystem::create_directory(dir.Path("folder.jpg"));
  for (const auto& c : failures) {
    SCOPED_TRACE(c.name);
    const bool make = !c.name.starts_with("missing") && !c.name.starts_with("folder");
    EXPECT_EQ(JpegFileFailure(make ? dir.Write(c.name, c.content) : dir.Path(c.name), target), c.message);
    EXPECT_EQ(FirstMismatch(target, FourColours(PixelDepth::Bits24)), "");
  }

  for (const char* name : {"photo.bmp", "photo", "photo.txt"}) {
    RasterImage loaded;
    LoadJpegFile(dir.Write(name, jpeg), loaded);
    EXPECT_EQ(FirstMismatch(loaded, DecodeJpeg(jpeg)), "") << name;
  }
}

TEST(LoadJpegFile, UnreadableFileCannotBeOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const std::string path = dir.Write("locked.jpg", EncodeJpeg(PhotoLike(8, 8, 1)));
  ::chmod(path.c_str(), 0);
  RasterImage target;
  EXPECT_EQ(JpegFileFailure(path, target), "Cannot open file " + path);
}

TEST(FileExtension, IsWhatFollowsTheLastDotOfTheLastPathComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/photo.jpg", "jpg"}, {"/a/b.c/photo", ""}, {"photo.tar.BMP", "BMP"}, {"/a/.hidden", "hidden"},
      {"photo.", ""},            {"", ""},
  };
  for (const auto& [name, extension] : cases) EXPECT_EQ(FileExtension(name), extension) << name;
}

}  // namespace
}  // namespace mosalith
