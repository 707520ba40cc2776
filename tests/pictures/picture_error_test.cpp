// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure of the picture sources carries a kind and the facts its
// message names, so that the window can word it anew; the message itself
// stays the renderer's.

#include "pictures/picture_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pictures/bitmap_reader.h"
#include "pictures/foreign_graphics.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_file.h"
#include "pictures/picture_limits.h"
#include "pictures/picture_sources.h"
#include "pictures/png_reader.h"
#include "tests/pictures/picture_fixtures.h"

namespace mosalith {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs calls that must fail and compares what each PictureError tells with a table row. Every row
// goes through Thrown, which turns the exception into a value, and FactsText, which folds the
// facts into one string so that a single comparison covers them all. The calls run only in the
// loop after the table is built, and several hold references to the test's locals, so those locals
// have to outlive the table.
PictureError Thrown(const std::function<void()>& call) {
  try {
    call();
  } catch (const PictureError& e) {
    return e;
  }
  // ADD_FAILURE records the failure without leaving the function, which still owes a value. No row
  // expects the message "none", so the row's own comparison fails as well.
  ADD_FAILURE() << "no PictureError";
  return PictureError(PictureFailure::OutOfMemory, "none");
}

// Once one fact is set, all four numbers are written, zeros included, so a fact filled in by
// mistake shows up: a file name with only a limit reads "/b/a.jpg: 0 x 0, amount 0, limit
// 1073741824".
std::string FactsText(const PictureFailureFacts& f) {
  if (f.fileName.empty() && f.width == 0 && f.height == 0 && f.amount == 0 && f.limit == 0) return "";
  return (f.fileName.empty() ? "" : f.fileName + ": ") + std::to_string(f.width) + " x " + std::to_string(f.height) +
         ", amount " + std::to_string(f.amount) + ", limit " + std::to_string(f.limit);
}

struct Case {
  const char* name;
  std::function<void()> call;
  PictureFailure kind;
  std::string facts;  // as FactsText gives them; "" for none
  std::string message;
};

TEST(PictureError, EachFailureNamesItsKindAndTheFactsOfItsMessage) {
  const testing::TempDir dir;
  // Only the path is composed; nothing is written there, so opening it has to fail.
  const std::string missing = dir.Path("fehlt.jpg");
  const Bytes text{'t', 'e', 'x', 't'};
  const std::string textFile = dir.Write("text", text);
  // Limit rows go just past the limit where they can: kMaxLoadBytes + 1 is reported as 1025 MiB
  // against 1024, so the amount is expected to be rounded up.
  const std::vector<Case> cases = {
      {"missing file", [&] { PictureFileReader{missing}; }, PictureFailure::CannotOpen, "",
       "Cannot open file " + missing},
      {"unknown extension", [&] { PictureHolder h(1, 1); LoadPictureFile(dir.Path("a.tif"), h); },
       PictureFailure::UnknownExtension, "", "Unknown picture file extension (.tif)"},
      {"no JPEG", [&] { DecodeJpeg(text); }, PictureFailure::JpegError, "", "JPEG error #53"},
      {"no bitmap", [&] { DecodeBitmap(text); }, PictureFailure::BitmapNotValid, "", "Bitmap image is not valid"},
      {"no icon", [&] { IconPicture{PictureFileReader(textFile)}; }, PictureFailure::IconNotValid, "",
       "Icon image is not valid"},
      {"no metafile", [&] { Metafile{PictureFileReader(textFile)}; }, PictureFailure::MetafileNotValid, "",
       "Metafile is not valid"},
      {"no resource", [] { FindResource("Jpeg", "puz1"); }, PictureFailure::ResourceNotFound, "",
       "Resource puz1 not found"},
      {"too many pixels", [] { CheckPictureSize(60000, 60000); }, PictureFailure::TooManyPixels,
       "60000 x 60000, amount 0, limit 134217728",
       "Picture too large: 60000 x 60000 pixels (at most 134217728 pixels)"},
      {"too much memory", [] { CheckLoadMemory(16384, 16384, kMaxLoadBytes + 1); }, PictureFailure::TooMuchMemory,
       "16384 x 16384, amount 1025, limit 1024",
       "Picture needs too much memory: 16384 x 16384 pixels (1025 MiB, at most 1024 MiB)"},
      {"file too large", [] { CheckPictureFileSize("/b/a.jpg", kMaxPictureFileBytes + 1); },
       PictureFailure::FileTooLarge, "/b/a.jpg: 0 x 0, amount 0, limit 1073741824",
       "File /b/a.jpg is too large (more than 1 GiB)"},
      {"too much work", [] { CheckJpegWork(16384, 8192, {.scans = 71, .blocks = kMaxJpegWorkBlocks + 1}); },
       PictureFailure::TooMuchWork, "16384 x 8192, amount 71, limit 0",
       "Picture needs too much work to decode: 16384 x 8192 pixels in 71 scans"},
      {"out of memory", [] { throw LoadOutOfMemory(); }, PictureFailure::OutOfMemory, "",
       "Not enough memory to load the picture"},
      {"no PNG", [&] { DecodePng(text); }, PictureFailure::PngNotValid, "", "PNG image is not valid"},
      {"PNG rows too narrow", [] { CheckPngRowWork(1, 134217728, PngDecodeWork(1, 134217728, 24, false)); },
       PictureFailure::PngRowsTooNarrow, "1 x 134217728, amount 1, limit 0",
       "Picture needs too much work to decode: 1 x 134217728 pixels in rows of 1 pixel"},
      {"too much PNG data", [&] {
         Bytes chunks;
         // An empty chunk takes 12 bytes, so these come to 204000, well below the 1048584 in the
         // message: the number of chunks, not their size alone, has to trip the limit.
         for (int i = 0; i < 17000; ++i) testing::AppendChunk(chunks, "tEXt", {});
         DecodePng(testing::InsertBeforePixelData(testing::PngClaiming(1, 1), chunks));
       },
       PictureFailure::PngTooMuchData, "1 x 1, amount 1048584, limit 0",
       "Picture needs too much work to decode: 1 x 1 pixels from more than 1048584 bytes of PNG data"},
  };
  for (const auto& c : cases) {
    // The rows share the three checks below, so the trace is what tells which row failed.
    SCOPED_TRACE(c.name);
    const PictureError error = Thrown(c.call);
    EXPECT_EQ(error.what(), c.message);
    EXPECT_EQ(error.Failure(), c.kind);
    EXPECT_EQ(FactsText(error.Facts()), c.facts);
  }
}

}  // namespace
}  // namespace mosalith
