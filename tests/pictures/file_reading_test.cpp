// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a picture from a file a window at a time: what only happens from a
// file (reads that span windows, a row longer than a window, a file cut
// short or shrinking while it is read, a read that fails), for every reader,
// against the same bytes decoded from memory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/bitmap_reader.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_file.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "pictures/png_reader.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::NoiseImage;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file reader that counts what it reads and, when asked, fails its n-th
// read as a disk would.
class CountingReader : public PictureFileReader {
 public:
  explicit CountingReader(const std::string& fileName, int failingRead = 0)
      : PictureFileReader(fileName), failingRead_(failingRead) {}
  std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
    if (++reads_ == failingRead_) throw CannotOpenFile(FileName());
    const std::size_t got = PictureFileReader::ReadAt(offset, buffer);
    bytesRead_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::int64_t BytesRead() const { return bytesRead_; }

 private:
  int failingRead_;
  mutable int reads_ = 0;
  mutable std::int64_t bytesRead_ = 0;
};

// One reader's two doors: the same bytes from memory and from a file.
struct Reader {
  const char* name;
  std::function<RasterImage(std::span<const std::uint8_t>)> fromMemory;
  std::function<RasterImage(const PictureFileReader&)> fromFile;
};

const Reader kReaders[] = {
    {"bitmap", [](std::span<const std::uint8_t> d) { return DecodeBitmap(d); },
     [](const PictureFileReader& f) { return DecodeBitmap(f); }},
    {"PNG", [](std::span<const std::uint8_t> d) { return DecodePng(d); },
     [](const PictureFileReader& f) { return DecodePng(f); }},
    {"JPEG", [](std::span<const std::uint8_t> d) { return DecodeJpeg(d); },
     [](const PictureFileReader& f) { return DecodeJpeg(f); }},
};

// The pixels, or the failure's message.
template <typename Decode>
std::string Outcome(const Decode& decode, RasterImage& image) {
  try {
    image = decode();
  } catch (const PictureError& e) {
    return e.what();
  }
  return "decoded";
}

// A file decoded as the same bytes in memory are: the same pixels, or the
// same failure.
void ExpectSameAsFromMemory(const Reader& reader, const Bytes& bytes, const PictureFileReader& file) {
  RasterImage fromMemory, fromFile;
  const std::string memoryOutcome = Outcome([&] { return reader.fromMemory(bytes); }, fromMemory);
  EXPECT_EQ(Outcome([&] { return reader.fromFile(file); }, fromFile), memoryOutcome);
  if (memoryOutcome == "decoded") {
    EXPECT_EQ(FirstMismatch(fromFile, fromMemory), "");
  }
}

// Files of several windows: a JPEG and a PNG of noise, some 2 MiB each, and bitmaps whose rows straddle the windows' edges, one of them with
// a row longer than a window and one of a pixel's width.
std::vector<std::pair<const Reader*, std::string>> LargeFiles(const TempDir& dir) {
  WritePictureFile(dir.Path("noise.png"), NoiseImage(1000, 700, PixelDepth::Bits24, 1));
  WritePictureFile(dir.Path("photo.jpg"), NoiseImage(1500, 1000, PixelDepth::Bits24, 2));
  WritePictureFile(dir.Path("wide.bmp"), NoiseImage(400001, 2, PixelDepth::Bits24, 3));
  WritePictureFile(dir.Path("noise.bmp"), NoiseImage(1001, 700, PixelDepth::Bits24, 4));
  WritePictureFile(dir.Path("narrow.bmp"), NoiseImage(1, 300001, PixelDepth::Bits24, 5));
  return {{&kReaders[1], dir.Path("noise.png")}, {&kReaders[2], dir.Path("photo.jpg")},
          {&kReaders[0], dir.Path("wide.bmp")},  {&kReaders[0], dir.Path("noise.bmp")},
          {&kReaders[0], dir.Path("narrow.bmp")}};
}

TEST(FileReading, AFileOfManyWindowsGivesWhatItsBytesGiveFromMemory) {
  TempDir dir;
  for (const auto& [reader, path] : LargeFiles(dir)) {
    SCOPED_TRACE(path);
    const Bytes bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), kPictureReadWindowBytes);
    ExpectSameAsFromMemory(*reader, bytes, PictureFileReader(path));
  }
}

// Cut short anywhere, in the first window or a later one, a file gives what
// its shorter bytes give.
TEST(FileReading, AFileCutShortGivesWhatItsBytesGive) {
  TempDir dir;
  for (const auto& [reader, path] : LargeFiles(dir)) {
    const Bytes whole = ReadAll(path);
    for (const std::size_t size : {std::size_t{30}, kPictureReadWindowBytes - 1, kPictureReadWindowBytes + 1,
                                   whole.size() / 2, whole.size() - 1}) {
      SCOPED_TRACE(path + " cut to " + std::to_string(size));
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      ExpectSameAsFromMemory(*reader, cut, PictureFileReader(dir.Write("cut", cut)));
    }
  }
}

// A file that shrinks after it was opened is read as far as it goes then.
TEST(FileReading, AFileThatShrinksWhileOpenGivesWhatIsLeft) {
  TempDir dir;
  for (const auto& [reader, path] : LargeFiles(dir)) {
    const Bytes whole = ReadAll(path);
    const std::size_t size = whole.size() * 3 / 4;
    SCOPED_TRACE(path);
    const std::string copy = dir.Write("shrinking", whole);
    const PictureFileReader file(copy);
    ASSERT_EQ(::truncate(copy.c_str(), static_cast<off_t>(size)), 0);
    ASSERT_EQ(file.Size(), static_cast<std::int64_t>(whole.size()));  // as it was when opened
    ExpectSameAsFromMemory(*reader, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), file);
  }
}

// A read that fails past the first window fails the load with the reader's
// message; the decoder leaves its libraries' frames before the failure goes
// on, so no exception stays behind, caught or not.
TEST(FileReading, AReadThatFailsLaterFailsTheLoadAndLeavesNoExceptionBehind) {
  TempDir dir;
  for (const auto& [reader, path] : LargeFiles(dir)) {
    SCOPED_TRACE(path);
    const CountingReader failing(path, 2);
    RasterImage image;
    EXPECT_EQ(Outcome([&] { return reader->fromFile(failing); }, image), "Cannot open file " + path);
    EXPECT_EQ(std::current_exception(), nullptr);
    EXPECT_EQ(std::uncaught_exceptions(), 0);
  }
}

// A refusal from the header reads no more than the first window, and a
// small picture padded to a gigabyte (sparse: no disk is used) is read only
// as far as its decoder gets.
TEST(FileReading, OnlyWhatTheDecoderReachesIsRead) {
  TempDir dir;
  const auto padded = [&](const std::string& name, const Bytes& bytes) {
    const std::string path = dir.Write(name, bytes);
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    return path;
  };
  WritePictureFile(dir.Path("small.png"), NoiseImage(64, 48, PixelDepth::Bits24, 6));
  WritePictureFile(dir.Path("small.jpg"), testing::PhotoLike(64, 48, 7));
  WritePictureFile(dir.Path("small.bmp"), NoiseImage(64, 48, PixelDepth::Bits24, 8));
  const std::string tooLarge = "Picture too large: 16385 x 8192 pixels (at most 134217728 pixels)";
  const struct {
    const Reader& reader;
    Bytes bytes;
    std::string outcome;
  } cases[] = {
      {kReaders[0], ReadAll(dir.Path("small.bmp")), "decoded"},
      {kReaders[1], ReadAll(dir.Path("small.png")), "decoded"},
      {kReaders[2], ReadAll(dir.Path("small.jpg")), "decoded"},
      {kReaders[0], testing::BitmapClaiming(16385, 8192), tooLarge},
      {kReaders[1], testing::PngClaiming(16385, 8192), tooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader.name + (" " + c.outcome));
    const CountingReader file(padded("padded", c.bytes));
    RasterImage image;
    EXPECT_EQ(Outcome([&] { return c.reader.fromFile(file); }, image), c.outcome);
    EXPECT_LE(file.BytesRead(), static_cast<std::int64_t>(c.bytes.size() + kPictureReadWindowBytes));
  }
}

}  // namespace
}  // namespace mosalith
