// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the crafted files of section 8 of bench/run_all.sh into a folder:
// what a load must bound, each beside the plain file it is measured against.
//   photo.{jpg,bmp,png}          a 640 x 480 photograph-like picture
//   padded-photo.{jpg,bmp,png}   the same, padded to 1 GiB (sparse)
//   claims.{jpg,bmp,png}         headers claiming 16385 x 8192 pixels
//   claims-padded.{jpg,bmp,png}  the same, padded to 1 GiB (sparse)
//   text-bomb.png                the 640 x 480 PNG and 1000 zTXt chunks of 8 MB of zeros each
//   many-chunks.png              the 640 x 480 PNG and 4 Mi empty tEXt chunks (48 MiB)
//   square.png, square-i.png     11585 x 11585 RGB (2^27 pixels, nearly), plain and interlaced
//   tall.png, tall-i.png         1 x 134217728, plain and interlaced
//   narrowest.png                24 x 5592405, the narrowest plain PNG decoded at that size
//   narrowest-i.png              180 x 745654, the narrowest interlaced one
//   tall.bmp, wide.bmp           1 x 134217728 and 16384 x 8192, 24-bit, sparse (black)
//
//   build/bin/mosalith-crafted-files FOLDER

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "pictures/picture_writer.h"
#include "raster/raster_image.h"
#include "tests/pictures/picture_fixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr std::uintmax_t kPaddedBytes = std::uintmax_t{1} << 30;

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Bytes Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy padded with zeros to 1 GiB: the file system stores no zeros.
bool Padded(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (!error) fs::resize_file(to, kPaddedBytes, error);
  return !error;
}

void PutBe32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A PNG of 8-bit RGB written chunk by chunk as zlib deflates its filtered
// rows, so that pictures of 2^27 pixels take no more than a row in memory.
class PngStream {
 public:
  PngStream(const std::string& path, std::uint32_t width, std::uint32_t height, bool interlaced)
      : out_(path, std::ios::binary) {
    deflateInit(&zlib_, 1);
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out_.write(reinterpret_cast<const char*>(signature), 8);
    Bytes header;
    PutBe32(header, width), PutBe32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    Chunk("IHDR", header);
  }
  ~PngStream() { deflateEnd(&zlib_); }

  // One filtered row: the filter byte (0) and the samples. Rows are
  // deflated a megabyte at a time: a picture may have 2^27 of them.
  void Row(const Bytes& row) {
    pending_.insert(pending_.end(), row.begin(), row.end());
    if (pending_.size() < (1 << 20)) return;
    Deflate(pending_.data(), pending_.size(), Z_NO_FLUSH);
    pending_.clear();
  }
  bool Finish() {
    Deflate(pending_.data(), pending_.size(), Z_FINISH);
    Chunk("IEND", {});
    out_.close();
    return static_cast<bool>(out_);
  }

 private:
  void Deflate(const std::uint8_t* data, std::size_t size, int flush) {
    zlib_.next_in = const_cast<Bytef*>(data);
    zlib_.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    do {
      zlib_.next_out = buffer_.data();
      zlib_.avail_out = static_cast<uInt>(buffer_.size());
      result = deflate(&zlib_, flush);
      const std::size_t produced = buffer_.size() - zlib_.avail_out;
      if (produced > 0) Chunk("IDAT", Bytes(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(produced)));
    } while (zlib_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  }
  void Chunk(const char* type, const Bytes& data) {
    Bytes chunk;
    PutBe32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    PutBe32(chunk, static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
    out_.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
  }

  std::ofstream out_;
  z_stream zlib_{};
  Bytes buffer_ = Bytes(1 << 20);
  Bytes pending_;
};

// Rows of a pattern that repeats every 32 columns and 16 rows, as the plain
// or Adam7 passes give them: it deflates well, so the files stay small, and
// it is the same pattern whatever the picture's shape.
bool WritePng(const std::string& path, std::uint32_t width, std::uint32_t height, bool interlaced) {
  struct Pass {
    std::uint32_t x0, y0, dx, dy;
  };
  const std::vector<Pass> passes = interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                              : std::vector<Pass>{{0, 0, 1, 1}};
  PngStream png(path, width, height, interlaced);
  Bytes row;
  for (const Pass& pass : passes) {
    if (pass.x0 >= width || pass.y0 >= height) continue;
    for (std::uint32_t y = pass.y0; y < height; y += pass.dy) {
      row.assign(1, 0);
      for (std::uint32_t x = pass.x0; x < width; x += pass.dx) {
        const std::uint32_t v = x % 32 * 8 + y % 16;
        row.push_back(static_cast<std::uint8_t>(v));
        row.push_back(static_cast<std::uint8_t>(v * 3));
        row.push_back(static_cast<std::uint8_t>(255 - v));
      }
      png.Row(row);
    }
  }
  return png.Finish();
}

// The chunks put before the PNG's pixel data.
bool WithChunks(const std::string& png, const std::string& path, const Bytes& chunks) {
  return Write(path, mosalith::testing::InsertBeforePixelData(Read(png), chunks));
}

Bytes TextBomb() {
  Bytes zeros(8'000'000, 0), text(compressBound(zeros.size()) + 3, 0);
  uLongf size = text.size() - 3;
  compress2(text.data() + 3, &size, zeros.data(), zeros.size(), 9);
  text.resize(size + 3);
  text[0] = 'k';  // keyword, its end, compression method 0
  Bytes chunks;
  for (int i = 0; i < 1000; ++i) mosalith::testing::AppendChunk(chunks, "zTXt", text);
  return chunks;
}

Bytes EmptyTextChunks(int count) {
  Bytes chunk;
  mosalith::testing::AppendChunk(chunk, "tEXt", {});
  Bytes chunks;
  chunks.reserve(chunk.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) chunks.insert(chunks.end(), chunk.begin(), chunk.end());
  return chunks;
}

// A 24-bit bitmap's headers, its pixels left to the file system's zeros.
bool SparseBitmap(const std::string& path, std::int32_t width, std::int32_t height) {
  Bytes bitmap = mosalith::testing::BitmapClaiming(width, height);
  const std::uintmax_t rowBytes = (3 * static_cast<std::uintmax_t>(width) + 3) / 4 * 4;
  if (!Write(path, bitmap)) return false;
  std::error_code error;
  fs::resize_file(path, bitmap.size() + rowBytes * static_cast<std::uintmax_t>(height), error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  using mosalith::testing::BitmapClaiming;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string f = std::string(argv[1]) + "/";
  const mosalith::RasterImage photo = mosalith::testing::PhotoLike(640, 480, 1);
  for (const char* format : {"jpg", "bmp", "png"}) mosalith::WritePictureFile(f + "photo." + format, photo);
  Bytes jpegClaim = mosalith::testing::EncodeJpeg(mosalith::testing::PhotoLike(16, 16, 2));
  const std::size_t frame = mosalith::testing::FindMarker(jpegClaim, 0xC0);
  jpegClaim[frame + 5] = 8192 >> 8, jpegClaim[frame + 6] = 0;
  jpegClaim[frame + 7] = 16385 >> 8, jpegClaim[frame + 8] = 16385 & 0xFF;
  bool written = Write(f + "claims.jpg", jpegClaim) && Write(f + "claims.bmp", BitmapClaiming(16385, 8192)) &&
                 Write(f + "claims.png", mosalith::testing::PngClaiming(16385, 8192));
  for (const char* format : {"jpg", "bmp", "png"}) {
    written = written && Padded(f + "photo." + format, f + "padded-photo." + format);
    written = written && Padded(f + "claims." + format, f + "claims-padded." + format);
  }
  written = written && WithChunks(f + "photo.png", f + "text-bomb.png", TextBomb()) &&
            WithChunks(f + "photo.png", f + "many-chunks.png", EmptyTextChunks(4 << 20)) &&
            WritePng(f + "square.png", 11585, 11585, false) && WritePng(f + "square-i.png", 11585, 11585, true) &&
            WritePng(f + "tall.png", 1, 134217728, false) && WritePng(f + "tall-i.png", 1, 134217728, true) &&
            WritePng(f + "narrowest.png", 24, 134217728 / 24, false) &&
            WritePng(f + "narrowest-i.png", 180, 134217728 / 180, true) &&
            SparseBitmap(f + "tall.bmp", 1, 134217728) && SparseBitmap(f + "wide.bmp", 16384, 8192);
  return written ? 0 : 1;
}
