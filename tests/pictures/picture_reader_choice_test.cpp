// SPDX-License-Identifier: GPL-3.0-or-later
// The one choice of reader for a file: by its first bytes, else by its name;
// and files loaded by their content whatever their names say.

#include "pictures/picture_reader_choice.h"

#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h uses FILE and size_t without declaring them
#include <string>
#include <vector>

#include <jpeglib.h>
// jerror.h needs jpeglib.h first; it gives the library's message codes.
#include <jerror.h>

#include "pictures/jpeg_decoder.h"
#include "pictures/picture_file.h"
#include "pictures/picture_writer.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::EncodeJpeg;
using testing::FirstMismatch;
using testing::NoiseImage;
using testing::PhotoLike;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The whole eight-byte PNG signature. Cases below drop its last byte to show that seven matching
// bytes are not enough.
const Bytes kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

TEST(PictureReaderChoice, FirstBytesWinOverTheName) {
  using enum PictureReader;
  // Two bytes settle a JPEG (FF D8) or a bitmap (BM), whatever the name. Without a signature,
  // .jpg, .jpeg and .png names still pick their own readers, and the rest fall to PictureLoader,
  // including photo.bmp with a lone B. The extension is that of the last path component, so
  // folder.jpg/photo has none.
  const struct {
    const char* name;
    Bytes firstBytes;
    PictureReader reader;
  } cases[] = {
      {"photo.jpg", {0xFF, 0xD8, 0xFF, 0xE0}, Jpeg},
      {"photo.bmp", {0xFF, 0xD8}, Jpeg},
      {"picture.png", {'B', 'M', 0x36, 0x10}, Bitmap},
      {"pattern.JPG", kPng, Png},
      {"pattern", kPng, Png},
      // Not a signature: the name decides.
      {"pattern.png", Bytes(kPng.begin(), kPng.end() - 1), Png},
      {"pattern.gif", Bytes(kPng.begin(), kPng.end() - 1), PictureLoader},
      {"photo.JPEG", {'G', 'I', 'F', '8'}, Jpeg},
      {"photo.jpg", {}, Jpeg},
      {"photo.bmp", {'B'}, PictureLoader},
      {"text.txt", {0xFF}, PictureLoader},
      {"folder.jpg/photo", {}, PictureLoader},
      {"photo.ico", {0, 0, 1, 0}, PictureLoader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChoosePictureReader(c.name, c.firstBytes), c.reader);
  }
  // No value means that the bytes say nothing and the name must decide. The order of the bytes
  // matters: MB is not BM.
  EXPECT_EQ(ReaderBySignature(Bytes{'M', 'B'}), std::nullopt);
  EXPECT_EQ(ReaderBySignature(Bytes{}), std::nullopt);
}

TEST(PictureReaderChoice, FilesLoadAsWhatTheyAreWhateverTheirNames) {
  TempDir dir;
  // PNG and bitmap files keep each pixel, so both can be compared with this source. The JPEG loses
  // detail and is compared with its own decoding instead.
  const RasterImage noise = NoiseImage(13, 7, PixelDepth::Bits24, 3);
  WritePictureFile(dir.Path("noise.png"), noise);
  WritePictureFile(dir.Path("noise.bmp"), noise);
  const Bytes jpeg = EncodeJpeg(PhotoLike(16, 8, 2));
  const RasterImage decodedJpeg = DecodeJpeg(jpeg);
  const struct {
    const char* name;
    Bytes content;
    // A reference, so noise and decodedJpeg must be declared before the table and outlive it.
    const RasterImage& expected;
  } cases[] = {
      {"png named.jpg", ReadPictureFile(dir.Path("noise.png")), noise},
      {"bitmap named.jpg", ReadPictureFile(dir.Path("noise.bmp")), noise},
      {"jpeg named.bmp", jpeg, decodedJpeg},
      {"png without extension", ReadPictureFile(dir.Path("noise.png")), noise},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Also creates the file that the load below reads, so it must come first. Eight bytes are
    // expected back, enough for the PNG signature; each content has to be at least that long for
    // begin() + 8 to be valid.
    EXPECT_EQ(FirstBytesOfFile(dir.Write(c.name, c.content)), Bytes(c.content.begin(), c.content.begin() + 8));
    PictureHolder holder(480, 360);
    ASSERT_NO_THROW(LoadPictureByContent(dir.Path(c.name), holder));
    EXPECT_EQ(FirstMismatch(holder.Bitmap(), c.expected), "");
  }
}

// The message shows which reader was chosen. broken.jpg has a full PNG signature and fails as a
// PNG despite its name, broken.png starts with BM and fails as a bitmap, and the text files,
// having no signature, fail in the way their extensions lead to.
TEST(PictureReaderChoice, FailuresComeFromTheChosenReaderAndKeepThePicture) {
  TempDir dir;
  const struct {
    const char* name;
    Bytes content;  // no file when empty and the name starts with "missing"
    std::string message;
  } cases[] = {
      {"missing.png", {}, "Cannot open file " + dir.Path("missing.png")},
      {"text.jpg", {'t', 'e', 'x', 't'}, "JPEG error #" + std::to_string(JERR_NO_SOI)},
      {"text.png", {'t', 'e', 'x', 't'}, "PNG image is not valid"},
      {"text.xyz", {'t', 'e', 'x', 't'}, "Unknown picture file extension (.xyz)"},
      {"broken.jpg", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, "PNG image is not valid"},
      {"broken.png", {'B', 'M', 0, 0}, "Bitmap image is not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // missing.png is the one case without content, so no file is made for it and opening fails.
    if (!c.content.empty()) dir.Write(c.name, c.content);
    PictureHolder holder(480, 360);
    holder.SetBitmap(NoiseImage(5, 4, PixelDepth::Bits24, 1));
    try {
      LoadPictureByContent(dir.Path(c.name), holder);
      // Records the failure without leaving the loop body, so the picture is still checked below.
      ADD_FAILURE() << "no failure";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // NoiseImage gives the same pixels for the same arguments, so the picture set before the load
    // can be made again here.
    EXPECT_EQ(FirstMismatch(holder.Bitmap(), NoiseImage(5, 4, PixelDepth::Bits24, 1)), "");
  }
}

}  // namespace
}  // namespace mosalith
