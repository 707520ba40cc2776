// SPDX-License-Identifier: GPL-3.0-or-later
// The memory a load may take. This program counts and can refuse every
// allocation made with new, so tests see that a refused file took no
// memory, and that a load which runs out of memory leaves the previous
// picture with a clear message.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "pictures/bitmap_reader.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_limits.h"
#include "pictures/picture_reader_choice.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "pictures/png_reader.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/allocation_count.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::largestAllocation;

using testing::EncodeJpeg;
using testing::FindMarker;
using testing::FirstMismatch;
using testing::FourColours;
using testing::JpegKind;
using testing::PhotoLike;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSmallAllocation = std::size_t{64} << 20;

// New allocations are refused above the given size while the object lives.
class AllocationLimit {
 public:
  explicit AllocationLimit(std::size_t bytes) { testing::refuseAllocationsAbove = bytes; }
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
  ~AllocationLimit() { testing::refuseAllocationsAbove = static_cast<std::size_t>(-1); }
};

template <typename Load>
std::string FailureOf(const Load& load) {
  try {
    load();
  } catch (const PictureError& e) {
    return e.what();
  }
  return "no failure";
}

// A small file of the given kind whose frame header claims a size, with
// every component at full resolution (4:4:4) when asked.
Bytes JpegClaiming(int width, int height, const testing::JpegOptions& options, bool fullChroma = false) {
  Bytes jpeg = EncodeJpeg(PhotoLike(16, 16, 1), options);
  const std::size_t frame = FindMarker(jpeg, options.progressive ? 0xC2 : 0xC0);
  jpeg[frame + 5] = static_cast<std::uint8_t>(height >> 8), jpeg[frame + 6] = static_cast<std::uint8_t>(height & 0xFF);
  jpeg[frame + 7] = static_cast<std::uint8_t>(width >> 8), jpeg[frame + 8] = static_cast<std::uint8_t>(width & 0xFF);
  if (fullChroma) {
    for (std::size_t c = 0; c < jpeg[frame + 9]; ++c) jpeg[frame + 11 + 3 * c] = 0x11;
  }
  return jpeg;
}

bool NeedsTooMuch(const std::string& message, const std::string& pixels) {
  return message.starts_with("Picture needs too much memory: " + pixels + " pixels (") &&
         message.ends_with(" MiB, at most 1024 MiB)");
}

TEST(LoadMemory, BudgetHoldsExactlyAtItsBoundary) {
  EXPECT_NO_THROW(CheckLoadMemory(16384, 16384, kMaxLoadBytes));
  EXPECT_EQ(FailureOf([] { CheckLoadMemory(16384, 16384, kMaxLoadBytes + 1); }),
            "Picture needs too much memory: 16384 x 16384 pixels (1025 MiB, at most 1024 MiB)");
}

// Whole-image coefficient buffers of files with several scans come on top
// of the picture: at the pixel limit they pass the budget, and such files
// are refused from their header, without taking the memory.
TEST(LoadMemory, ProgressiveFilesAtThePixelLimitAreRefusedFromTheirHeader) {
  const struct {
    const char* name;
    testing::JpegOptions options;
    bool fullChroma;
  } cases[] = {
      {"CMYK", {.kind = JpegKind::Cmyk, .progressive = true}, false},
      {"colour 4:4:4", {.kind = JpegKind::Colour, .progressive = true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes jpeg = JpegClaiming(16384, 8192, c.options, c.fullChroma);
    EXPECT_LT(jpeg.size(), 2000u);
    EXPECT_GT(JpegLoadBytes(jpeg), kMaxLoadBytes);
    largestAllocation = 0;
    const std::string message = FailureOf([&] { DecodeJpeg(jpeg); });
    EXPECT_TRUE(NeedsTooMuch(message, "16384 x 8192")) << message;
    EXPECT_LT(largestAllocation, kSmallAllocation);
  }
}

TEST(LoadMemory, BaselinePhotographsUpToThePixelLimitFitTheBudget) {
  for (JpegKind kind : {JpegKind::Colour, JpegKind::Gray, JpegKind::Cmyk}) {
    const std::int64_t bytes = JpegLoadBytes(JpegClaiming(16384, 8192, {.kind = kind}));
    EXPECT_GT(bytes, std::int64_t{16384} * 8192);
    EXPECT_LE(bytes, kMaxLoadBytes / 2);
  }
}

TEST(LoadMemory, BitmapHeadersWithoutPixelsAreRefusedWithoutTakingTheMemory) {
  largestAllocation = 0;
  EXPECT_EQ(FailureOf([] { DecodeBitmap(testing::BitmapClaiming(16384, 8192)); }), "Bitmap image is not valid");
  EXPECT_LT(largestAllocation, kSmallAllocation);
}

TEST(LoadMemory, PngHeadersWithoutPixelsAreRefusedWithoutTakingTheMemory) {
  largestAllocation = 0;
  EXPECT_EQ(FailureOf([] { DecodePng(testing::PngClaiming(16384, 8192)); }), "PNG image is not valid");
  EXPECT_LT(largestAllocation, kSmallAllocation);
}

TEST(LoadMemory, ABitmapIsDecodedStraightIntoThePicture) {
  // A 32-bit file with one row of data: the other rows are colour 0, and the
  // one large allocation is the picture's own.
  Bytes oneRow = testing::BitmapClaiming(1024, 512);
  testing::Put16(oneRow, 28, 32);
  oneRow.resize(54 + 1024 * 4, 0x7F);
  largestAllocation = 0;
  const RasterImage picture = DecodeBitmap(oneRow);
  EXPECT_EQ(picture.Depth(), PixelDepth::Bits32);
  EXPECT_EQ(largestAllocation, static_cast<std::size_t>(picture.Stride()) * 512);
  EXPECT_EQ(picture.PixelAt(1023, 511), (Rgb{0x7F, 0x7F, 0x7F}));
  EXPECT_EQ(picture.PixelAt(0, 510), clBlack);
}

// A small file claiming the largest picture whose scans the budget allows,
// its last scan repeated: each repeat decodes the blocks of a whole component.
Bytes WithRepeatedLastScan(int repeats) {
  const Bytes jpeg = JpegClaiming(16384, 8192, {.progressive = true});
  std::size_t last = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) last = i;
  }
  Bytes result(jpeg.begin(), jpeg.end() - 2);
  for (int i = 0; i < repeats; ++i) result.insert(result.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last), jpeg.end() - 2);
  result.insert(result.end(), {0xFF, 0xD9});
  return result;
}

TEST(LoadMemory, WorkBudgetHoldsAtItsLimitAndIsRefusedBeyondBeforeDecoding) {
  EXPECT_NO_THROW(CheckJpegWork(16384, 8192, {.scans = 70, .blocks = kMaxJpegWorkBlocks}));
  EXPECT_EQ(FailureOf([] { CheckJpegWork(16384, 8192, {.scans = 71, .blocks = kMaxJpegWorkBlocks + 1}); }),
            "Picture needs too much work to decode: 16384 x 8192 pixels in 71 scans");

  const JpegWork own = JpegDecodeWork(WithRepeatedLastScan(0));
  const std::int64_t perScan = JpegDecodeWork(WithRepeatedLastScan(1)).blocks - own.blocks;
  EXPECT_EQ(perScan, std::int64_t{2048} * 1024);  // the luminance of 16384 x 8192 pixels
  const int repeats = static_cast<int>((kMaxJpegWorkBlocks - own.blocks) / perScan);
  EXPECT_LE(JpegDecodeWork(WithRepeatedLastScan(repeats)).blocks, kMaxJpegWorkBlocks);
  const Bytes beyond = WithRepeatedLastScan(repeats + 1);
  ASSERT_GT(JpegDecodeWork(beyond).blocks, kMaxJpegWorkBlocks);
  EXPECT_LE(JpegLoadBytes(beyond), kMaxLoadBytes);  // the memory would be there
  largestAllocation = 0;
  EXPECT_EQ(FailureOf([&] { DecodeJpeg(beyond); }), "Picture needs too much work to decode: 16384 x 8192 pixels in " +
                                                        std::to_string(own.scans + repeats + 1) + " scans");
  EXPECT_LT(largestAllocation, kSmallAllocation);
}

std::string RegionFailureOf(const Bytes& jpeg, Rect area) {
  return FailureOf([&] { DecodeJpegRegion(jpeg, [area](int, int) { return area; }); });
}

// A region decode holds the region, and its limits count what it decodes
// and holds, not the header's size: a camera photo too large to load whole
// still gives the part a pattern reads.
TEST(LoadMemory, ARegionDecodeHoldsAndCountsTheRegion) {
  const Bytes photo = JpegClaiming(8000, 6000, {});
  largestAllocation = 0;
  const PictureRegion region = DecodeJpegRegion(photo, [](int, int) { return Rect{3500, 1750, 4834, 3084}; });
  EXPECT_EQ(largestAllocation, static_cast<std::size_t>(region.pixels.Stride()) * 1334);

  const Bytes large = JpegClaiming(20000, 10000, {});
  const std::string tooLarge = "Picture too large: 20000 x 10000 pixels (at most 134217728 pixels)";
  EXPECT_EQ(FailureOf([&] { DecodeJpeg(large); }), tooLarge);
  const PictureRegion corner = DecodeJpegRegion(large, [](int width, int height) {
    EXPECT_EQ(width, 20000);
    EXPECT_EQ(height, 10000);
    return Rect{0, 0, 3334, 2223};
  });
  EXPECT_EQ(corner.pixels.Width(), 3334);
  EXPECT_EQ(corner.pixels.Height(), 2223);
  // A region beyond the pixel limit fails as the whole picture does.
  EXPECT_EQ(RegionFailureOf(large, {0, 0, 20000, 6711}), tooLarge);
  // The coefficients of every block of a progressive file are held, whatever
  // part is made of them.
  largestAllocation = 0;
  const std::string memory = RegionFailureOf(JpegClaiming(30000, 20000, {.progressive = true}), {0, 0, 16, 16});
  EXPECT_TRUE(NeedsTooMuch(memory, "30000 x 20000")) << memory;
  EXPECT_LT(largestAllocation, kSmallAllocation);
  // A one-scan file is decoded down to the region's bottom row, in every
  // column: 64016 rows of three full components 65000 wide is too much.
  const Bytes wide = JpegClaiming(65000, 65000, {}, true);
  EXPECT_EQ(RegionFailureOf(wide, {0, 64000, 16, 64016}),
            "Picture needs too much work to decode: 65000 x 65000 pixels in 1 scan");
  EXPECT_EQ(RegionFailureOf(wide, {0, 0, 16, 16}), "no failure");
}

// What this process has read from files so far (the kernel's count).
std::int64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  for (std::string field; io >> field;) {
    std::int64_t value = 0;
    io >> value;
    if (field == "rchar:") return value;
  }
  return -1;
}

// Files padded with a gigabyte of zeros (sparse: no disk is used) are read
// only as far as their decoder gets, through every door: loads give the
// unpadded file's pixels and refusals come from the header, neither taking
// nor reading the file's size.
TEST(LoadMemory, PaddedFilesAreReadOnlyAsFarAsTheDecoderGets) {
  TempDir dir;
  const auto padded = [&](const std::string& name, const Bytes& bytes) {
    const std::string path = dir.Write(name, bytes);
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    return path;
  };
  const Bytes jpeg = EncodeJpeg(PhotoLike(64, 48, 3), {.progressive = true});
  const Bytes bitmap = testing::WriteBitmap({.bits = 24, .width = 13, .height = 5});
  WritePictureFile(dir.Path("small.png"), PhotoLike(64, 48, 4));
  std::ifstream in(dir.Path("small.png"), std::ios::binary);
  const Bytes png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string tooLarge = "Picture too large: 16385 x 8192 pixels (at most 134217728 pixels)";
  const auto byContent = [](const std::string& path) {
    PictureHolder holder(4, 4);
    LoadPictureByContent(path, holder);
    return std::move(holder.Bitmap());
  };
  const auto byName = [](const std::string& path) {
    PictureHolder holder(4, 4);
    LoadPictureFile(path, holder);
    return std::move(holder.Bitmap());
  };
  const auto asJpeg = [](const std::string& path) {
    RasterImage target;
    LoadJpegFile(path, target);
    return target;
  };
  const struct {
    std::string name;
    Bytes bytes;
    std::function<RasterImage(const std::string&)> load;
    std::string outcome;  // "" for the unpadded file's pixels
    RasterImage expected;
  } cases[] = {
      {"photo.jpg", jpeg, asJpeg, "", DecodeJpeg(jpeg)},
      {"photo", jpeg, byContent, "", DecodeJpeg(jpeg)},
      {"named.jpg", jpeg, byName, "", DecodeJpeg(jpeg)},
      {"photo.bmp", bitmap, byName, "", DecodeBitmap(bitmap)},
      {"photo", bitmap, byContent, "", DecodeBitmap(bitmap)},
      {"photo", png, byContent, "", DecodePng(png)},
      {"large.jpg", JpegClaiming(16385, 8192, {}), asJpeg, tooLarge, {}},
      {"large", JpegClaiming(16385, 8192, {}), byContent, tooLarge, {}},
      {"large.bmp", testing::BitmapClaiming(16385, 8192), byName, tooLarge, {}},
      {"large", testing::BitmapClaiming(16385, 8192), byContent, tooLarge, {}},
      {"large", testing::PngClaiming(16385, 8192), byContent, tooLarge, {}},
      {"hungry.jpg", JpegClaiming(16384, 8192, {.progressive = true}, true), asJpeg, "memory", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.outcome);
    const std::string path = padded(c.name, c.bytes);
    largestAllocation = 0;
    const std::int64_t readBefore = BytesReadSoFar();
    if (c.outcome.empty()) {
      EXPECT_EQ(FirstMismatch(c.load(path), c.expected), "");
    } else if (c.outcome == "memory") {
      EXPECT_TRUE(NeedsTooMuch(FailureOf([&] { c.load(path); }), "16384 x 8192"));
    } else {
      EXPECT_EQ(FailureOf([&] { c.load(path); }), c.outcome);
    }
    EXPECT_LT(largestAllocation, kSmallAllocation);
    // A signature, a window or two, and nothing of the padding beyond.
    EXPECT_LE(BytesReadSoFar() - readBefore, std::int64_t{3} << 20);
    std::filesystem::remove(path);
  }
}

// Text that inflates to gigabytes is never inflated: a thousand chunks of
// compressed zeros, each of 8 MB, cost nothing.
TEST(LoadMemory, CompressedTextIsNotInflated) {
  Bytes zeros(8'000'000, 0), compressed(compressBound(zeros.size()) + 3, 0);
  uLongf size = compressed.size() - 3;
  ASSERT_EQ(compress2(compressed.data() + 3, &size, zeros.data(), zeros.size(), 9), Z_OK);
  compressed.resize(size + 3);
  compressed[0] = 'k';  // keyword "k", its end, compression method 0
  Bytes chunks;
  for (int i = 0; i < 1000; ++i) testing::AppendChunk(chunks, "zTXt", compressed);
  TempDir dir;
  WritePictureFile(dir.Path("small.png"), PhotoLike(64, 48, 5));
  std::ifstream in(dir.Path("small.png"), std::ios::binary);
  const Bytes png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const Bytes bomb = testing::InsertBeforePixelData(png, chunks);
  largestAllocation = 0;
  EXPECT_EQ(FirstMismatch(DecodePng(bomb), DecodePng(png)), "");
  EXPECT_LT(largestAllocation, std::size_t{1} << 20);
}

// libpng's row buffers are taken only after the picture's memory is
// checked: a one-row picture of 2^27 pixels of 16-bit colour and alpha
// (1 GiB per row) is refused before any of them.
TEST(LoadMemory, APngRefusedForMemoryTakesNoneOfItsRows) {
  TempDir dir;
  Bytes png = testing::PngClaiming(kMaxPicturePixels, 1);
  png[24] = 16, png[25] = 6;  // bit depth and colour type of the header
  // The header's checksum, as PngClaiming computes it, follows the changed bytes.
  Bytes fixed(png.begin(), png.begin() + 8);
  testing::AppendChunk(fixed, "IHDR", Bytes(png.begin() + 16, png.begin() + 29));
  fixed.insert(fixed.end(), png.begin() + 33, png.end());
  // Sparse padding, so the file could hold the data its header claims.
  const std::string path = dir.Write("wide.png", fixed);
  std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
  PictureHolder holder(4, 4);
  largestAllocation = 0;
  const std::string message = FailureOf([&] { LoadPictureByContent(path, holder); });
  EXPECT_TRUE(NeedsTooMuch(message, "134217728 x 1")) << message;
  EXPECT_LT(largestAllocation, kSmallAllocation);
}

// Running out of memory anywhere in a load: the loader's own message, and
// the previous picture stays.
TEST(LoadMemory, OutOfMemoryInALoadKeepsThePreviousPicture) {
  TempDir dir;
  const std::string bitmap = dir.Write("large.bmp", testing::WriteBitmap({.bits = 24, .width = 700, .height = 500}));
  const std::string jpeg = dir.Write("large.jpg", EncodeJpeg(PhotoLike(700, 500, 2)));
  const std::string png = dir.Path("large.png");
  WritePictureFile(png, PhotoLike(700, 500, 3));
  const AllocationLimit limit(256 * 1024);
  const RasterImage previous = FourColours(PixelDepth::Bits24);
  const std::string outOfMemory = "Not enough memory to load the picture";

  PictureHolder holder(480, 360);
  AssignImage(holder.Bitmap(), previous);
  EXPECT_EQ(FailureOf([&] { LoadPictureFile(bitmap, holder); }), outOfMemory);
  EXPECT_EQ(FailureOf([&] { LoadSampleJpeg("puz62", holder); }), outOfMemory);
  EXPECT_EQ(FailureOf([&] { LoadPictureByContent(png, holder); }), outOfMemory);
  EXPECT_EQ(FirstMismatch(holder.Bitmap(), previous), "");

  RasterImage target;
  AssignImage(target, previous);
  EXPECT_EQ(FailureOf([&] { LoadJpegFile(jpeg, target); }), outOfMemory);
  EXPECT_EQ(FirstMismatch(target, previous), "");
}

}  // namespace
}  // namespace mosalith
