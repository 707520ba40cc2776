// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_file.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::BitmapClaiming;
using testing::EmfFile;
using testing::EncodeJpeg;
using testing::IconFile;
using testing::PlaceableWmfFile;
using testing::WmfFile;
using testing::FirstMismatch;
using testing::FourColours;
using testing::PhotoLike;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Takes the bytes by value, so the caller's copy stays whole while the returned one has a single
// byte replaced. The position must lie within the bytes, as nothing here checks it.
// Damaged(IconFile(), 2, 2) sets the type field of the icon directory to 2, which marks a cursor;
// an icon has 1 there.
Bytes Damaged(Bytes b, std::size_t at, std::uint8_t value) {
  b[at] = value;
  return b;
}

// Keeps the first size bytes. The size may not exceed b.size(), or the end iterator would run past
// the vector. Cut(f, f.size() - 1) loses just the last byte, the closest a cut file comes to being
// whole.
Bytes Cut(const Bytes& b, std::size_t size) { return {b.begin(), b.begin() + static_cast<std::ptrdiff_t>(size)}; }

// Turns a load into text that a table can hold: the message of the PictureError, or "no failure",
// which equals none of the expected messages, so a load that wrongly succeeds shows up in the
// comparison. Exceptions of other types pass through and fail the test.
std::string LoadFailure(const std::string& path, PictureHolder& holder) {
  try {
    LoadPictureFile(path, holder);
  } catch (const PictureError& e) {
    return e.what();
  }
  return "no failure";
}

// The extension picks the reader here, so a JPEG named photo.png is refused by the PNG reader
// instead of being recognised. Each case starts from a fresh holder with a known picture, so one
// case cannot spoil the next.
TEST(PictureLoader, EveryFailureHasItsMessageAndKeepsThePreviousPicture) {
  TempDir dir;
  const Bytes jpeg = EncodeJpeg(PhotoLike(20, 20, 1));
  // 100000 x 100000 is 10000000000 pixels, far over the limit. The top-down file claims a height
  // of -100000 but is reported with its magnitude, so both huge bitmaps share this text.
  const std::string tooLarge = "Picture too large: 100000 x 100000 pixels (at most 134217728 pixels)";
  // An unknown extension is reported even when there is no file: missing.xyz gets the extension
  // message, while missing.jpg and missing.bmp, whose extensions are known, cannot be opened.
  const struct {
    std::string name;
    Bytes content;  // the file is not made when empty and the name starts with "missing"
    std::string message;
  } cases[] = {
      {"photo.png", jpeg, "PNG image is not valid"},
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
      {"cursor.ico", Damaged(IconFile(), 2, 2), "Icon image is not valid"},
      {"cut.ico", Cut(IconFile(), 100), "Icon image is not valid"},
      {"one-byte-short.ico", Cut(IconFile(), IconFile().size() - 1), "Icon image is not valid"},
      {"empty.ico", {0}, "Icon image is not valid"},
      {"text.wmf", {'h', 'e', 'l', 'l', 'o'}, "Metafile is not valid"},
      {"bad-checksum.wmf", Damaged(PlaceableWmfFile(), 20, 0), "Metafile is not valid"},
      {"cut.wmf", Cut(WmfFile(), 20), "Metafile is not valid"},
      {"one-byte-short.wmf", Cut(WmfFile(), WmfFile().size() - 1), "Metafile is not valid"},
      {"cut.emf", Cut(EmfFile(), 100), "Metafile is not valid"},
      {"one-byte-short.emf", Cut(EmfFile(), EmfFile().size() - 1), "Metafile is not valid"},
      {"unsigned.emf", Damaged(EmfFile(), 40, 0), "Metafile is not valid"},
      {"text.jpg", {'h', 'e', 'l', 'l', 'o'}, "JPEG error #" + std::to_string(JERR_NO_SOI)},
      {"empty.jpg", {}, "JPEG error #" + std::to_string(JERR_INPUT_EMPTY)},
      {"bitmap.png", BitmapClaiming(2, 2), "PNG image is not valid"},
      {"headerless.jpeg", Cut(jpeg, testing::FindMarker(jpeg, 0xDA)), "JPEG error #" + std::to_string(JERR_SOF_NO_SOS)},
  };
  // Has to exist before the loop writes dotted.dir/noextension into it. The dot in the folder's
  // name must not be taken for the start of an extension, hence the expected "(.)".
  std::filesystem::create_directory(dir.Path("dotted.dir"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The name decides whether a file is made. empty.jpg also has no content but is written with
    // zero bytes, so it gets as far as the decoder and fails there instead of at opening.
    const std::string path = c.name.starts_with("missing") ? dir.Path(c.name) : dir.Write(c.name, c.content);
    PictureHolder holder(480, 360);
    AssignImage(holder.Bitmap(), FourColours(PixelDepth::Bits24));
    EXPECT_EQ(LoadFailure(path, holder), c.message);
    // Asked before Bitmap() is called again, because Bitmap() on a holder with an icon or metafile
    // replaces that with an empty image, after which HoldsBitmap() is true in any case.
    ASSERT_TRUE(holder.HoldsBitmap());
    EXPECT_EQ(FirstMismatch(holder.Bitmap(), FourColours(PixelDepth::Bits24)), "");
  }
}

// A holder has either a raster image or a foreign graphic. Loading an icon or metafile displaces
// the bitmap put in first, and asking for the bitmap afterwards displaces the graphic in turn.
TEST(PictureLoader, IconsAndMetafilesLoadAndGiveWayToAnEmptyRasterImage) {
  TempDir dir;
  // Extensions count in either case, and enhanced-named.wmf holds an enhanced metafile under the
  // older format's extension, which must load all the same.
  const struct {
    std::string name;
    Bytes content;
    std::string kind;
  } cases[] = {
      {"icon.ico", IconFile(), "icon"},          {"ICON.ICO", IconFile(), "icon"},
      {"plain.wmf", WmfFile(), "metafile"},      {"placeable.WMF", PlaceableWmfFile(), "metafile"},
      {"enhanced.emf", EmfFile(), "metafile"},   {"enhanced-named.wmf", EmfFile(), "metafile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHolder holder(480, 360);
    AssignImage(holder.Bitmap(), FourColours(PixelDepth::Bits24));
    LoadPictureFile(dir.Write(c.name, c.content), holder);
    // Stops the test here on null, since the next line dereferences the pointer.
    ASSERT_NE(holder.Foreign(), nullptr);
    EXPECT_EQ(holder.Foreign()->KindName(), c.kind);
    // This call is itself the step under test: it changes the holder, so the two checks after it
    // must not move above it.
    const RasterImage& next = holder.Bitmap();
    EXPECT_TRUE(next.Empty());
    EXPECT_TRUE(holder.HoldsBitmap());
  }
}

// Undecoded, a JPEG or PNG file would empty the views at the next redraw
// as if its load had failed without a word.
TEST(PictureLoader, JpegAndPngFilesLoadAsTheirPictures) {
  TempDir dir;
  // One gray progressive file and one with the encoder helper's default settings, so both kinds go
  // through the loader.
  const Bytes gray = EncodeJpeg(PhotoLike(30, 20, 1), {.kind = testing::JpegKind::Gray, .progressive = true});
  const Bytes colour = EncodeJpeg(PhotoLike(21, 13, 2));
  WritePictureFile(dir.Path("klein.png"), FourColours(PixelDepth::Bits24));
  // JPEG is lossy, so the expected picture is what DecodeJpeg makes of the same bytes, not the
  // PhotoLike source. PNG is lossless and can be compared with FourColours itself.
  const struct {
    std::string path;
    RasterImage expected;
  } cases[] = {
      {dir.Write("photo.jpg", gray), DecodeJpeg(gray)},
      {dir.Write("photo.JPEG", colour), DecodeJpeg(colour)},
      {dir.Path("klein.png"), FourColours(PixelDepth::Bits24)},
      {dir.Write("KLEIN.PNG", ReadPictureFile(dir.Path("klein.png"))), FourColours(PixelDepth::Bits24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    PictureHolder holder(480, 360);
    // A 5 x 5 picture, unlike the 30 x 20 and 21 x 13 JPEGs, so a load that did nothing would be
    // noticed.
    AssignImage(holder.Bitmap(), PhotoLike(5, 5, 9));
    LoadPictureFile(c.path, holder);
    ASSERT_TRUE(holder.HoldsBitmap());
    EXPECT_EQ(holder.Bitmap().Depth(), c.expected.Depth());
    EXPECT_EQ(FirstMismatch(holder.Bitmap(), c.expected), "");
  }
}

// Zero bytes under .bmp are a success with an empty picture, whereas the two bytes of
// signature-only.bmp above are an error. The photo put in first shows that the emptiness comes
// from the load.
TEST(PictureLoader, AnEmptyBitmapFileIsAnEmptyPicture) {
  TempDir dir;
  PictureHolder holder(480, 360);
  AssignImage(holder.Bitmap(), PhotoLike(5, 5, 1));
  LoadPictureFile(dir.Write("empty.bmp", {}), holder);
  ASSERT_TRUE(holder.HoldsBitmap());
  EXPECT_TRUE(holder.Bitmap().Empty());
}

// The counterpart of LoadFailure for LoadJpegFile, which fills a RasterImage directly and needs no
// holder.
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
  // Shared by all the failing cases: each must leave it untouched, so it needs no resetting
  // between them.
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
  // On POSIX systems a folder can be opened for reading, yet it must be reported like a file that
  // cannot be opened.
  std::filesystem::create_directory(dir.Path("folder.jpg"));
  for (const auto& c : failures) {
    SCOPED_TRACE(c.name);
    // Neither name may be written: one must stay absent and the other is already a folder.
    const bool make = !c.name.starts_with("missing") && !c.name.starts_with("folder");
    EXPECT_EQ(JpegFileFailure(make ? dir.Write(c.name, c.content) : dir.Path(c.name), target), c.message);
    EXPECT_EQ(FirstMismatch(target, FourColours(PixelDepth::Bits24)), "");
  }

  // LoadPictureFile refuses JPEG bytes named .bmp; LoadJpegFile ignores the extension, or the lack
  // of one, and decodes them.
  for (const char* name : {"photo.bmp", "photo", "photo.txt"}) {
    RasterImage loaded;
    LoadJpegFile(dir.Write(name, jpeg), loaded);
    EXPECT_EQ(FirstMismatch(loaded, DecodeJpeg(jpeg)), "") << name;
  }
}

TEST(LoadJpegFile, FileBeyondOneGibibyteIsRefusedUnread) {
  TempDir dir;
  const std::string path = dir.Write("huge.jpg", EncodeJpeg(PhotoLike(8, 8, 1)));
  // 1073741825 bytes, one over the limit. The valid JPEG stays at the front, so a decoder could
  // still read it and only the size can be the reason for refusal.
  std::filesystem::resize_file(path, (std::uintmax_t{1} << 30) + 1);  // sparse: costs no disk
  RasterImage target = FourColours(PixelDepth::Bits24);
  EXPECT_EQ(JpegFileFailure(path, target), "File " + path + " is too large (more than 1 GiB)");
  EXPECT_EQ(FirstMismatch(target, FourColours(PixelDepth::Bits24)), "");
}

TEST(LoadJpegFile, UnreadableFileCannotBeOpened) {
  // Permission bits do not stop root from reading, so the load would succeed and the test fail for
  // no fault of the loader.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const std::string path = dir.Write("locked.jpg", EncodeJpeg(PhotoLike(8, 8, 1)));
  ::chmod(path.c_str(), 0);
  RasterImage target;
  EXPECT_EQ(JpegFileFailure(path, target), "Cannot open file " + path);
}

// The result has no dot and keeps its case: photo.tar.BMP gives BMP. A dot in a folder's name does
// not count, so /a/b.c/photo gives nothing, but a leading dot in the file's own name does.
TEST(FileExtension, IsWhatFollowsTheLastDotOfTheLastPathComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/photo.jpg", "jpg"}, {"/a/b.c/photo", ""}, {"photo.tar.BMP", "BMP"}, {"/a/.hidden", "hidden"},
      {"photo.", ""},            {"", ""},
  };
  for (const auto& [name, extension] : cases) EXPECT_EQ(FileExtension(name), extension) << name;
}

}  // namespace
}  // namespace mosalith
