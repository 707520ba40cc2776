// SPDX-License-Identifier: GPL-3.0-or-later
#include "written_pictures.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <jpeglib.h>

namespace mosalith::testing {
namespace {

// Reads pictures back from disk or memory and reports what they hold, so that tests can compare
// pixels and declared resolutions. Each reader loads the whole file as a byte string, checks its
// structure against the format, and only then fills a 24-bit image. A file that cannot be opened
// yields an empty string, which fails those checks, so bad input ends as an empty image or no
// resolution. UnfilterPngRows works apart from files: it undoes row filters on bytes already
// decompressed, and UnfilteredRows::Image turns its RGB result into the BGR layout the other
// readers produce.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian, as bitmaps store numbers: the loop starts at the highest byte, so 36 00 00 00
// gives 54. The cast keeps bytes from 0x80 up from being sign-extended. The caller ensures that at
// + n lies within bytes and n is at most 4.
std::uint32_t Le(const std::string& bytes, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

std::uint32_t Be32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

// The file's chunk structure, which libpng's simple reader does not check
// to the end: the signature, every chunk inside the file with a right CRC,
// IHDR first, and an empty IEND last with nothing after it.
bool PngChunksAreSound(const std::string& bytes) {
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  std::size_t at = 8;
  std::string type;
  // Twelve bytes are the least a chunk takes: length, type and CRC around no data.
  while (at + 12 <= bytes.size()) {
    const std::size_t length = Be32(bytes, at);
    // Subtracting on this side cannot wrap, because the loop condition has just ensured at + 12
    // bytes.
    if (length > bytes.size() - at - 12) return false;
    const auto* chunk = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
    // The CRC covers type and data but not the length field, hence 4 + length bytes from at + 4.
    if (crc32(0, chunk, static_cast<uInt>(4 + length)) != Be32(bytes, at + 8 + length)) return false;
    if (at == 8 && bytes.compare(at + 4, 4, "IHDR") != 0) return false;
    type = bytes.substr(at + 4, 4);
    at += 12 + length;
    if (type == "IEND") return length == 0 && at == bytes.size();
  }
  return false;
}

}  // namespace

RasterImage ReadPngFile(const std::filesystem::path& path) { return ReadPngBytes(FileBytes(path)); }

RasterImage ReadPngBytes(const std::string& bytes) {
  if (!PngChunksAreSound(bytes)) return {};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return {};
  png.format = PNG_FORMAT_BGR;
  RasterImage image = RasterImage::Sized(static_cast<int>(png.width), static_cast<int>(png.height), PixelDepth::Bits24);
  // Bottom-up rows: the first row in memory is the last one of the picture.
  const png_int_32 stride = -static_cast<png_int_32>(image.Stride());
  // Even with a negative stride libpng wants the buffer's lowest address, which is the bottom row
  // here. A failed read drops the partly filled image.
  if (!png_image_finish_read(&png, nullptr, PixelRow(image, image.Height() - 1), stride, nullptr)) return {};
  return image;
}

RasterImage ReadBmp24File(const std::filesystem::path& path) {
  const std::string bytes = FileBytes(path);
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return {};
  const std::uint32_t offset = Le(bytes, 10, 4), width = Le(bytes, 18, 4), height = Le(bytes, 22, 4);
  // Bitmap rows are padded to a multiple of four bytes: width 5 gives 15 + 3 = 18, masked to 16.
  const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  const bool plain24 = Le(bytes, 14, 4) == 40 && Le(bytes, 26, 2) == 1 && Le(bytes, 28, 2) == 24 && Le(bytes, 30, 4) == 0;
  // A height above 0x7FFFFFFF is a negative one in the signed header field, meaning top-down rows.
  // The exact size match also keeps every row copied below inside bytes.
  if (!plain24 || offset != 54 || width == 0 || height == 0 || height > 0x7FFFFFFF ||
      Le(bytes, 2, 4) != bytes.size() || bytes.size() != offset + rowBytes * height) {
    return {};
  }
  RasterImage image = RasterImage::Sized(static_cast<int>(width), static_cast<int>(height), PixelDepth::Bits24);
  for (std::uint32_t y = 0; y < height; ++y) {
    // With height 3 and 16-byte rows, y = 0 starts at 54 + 16 * 2 = 86, the last row in the file.
    const std::size_t fileRow = offset + rowBytes * (height - 1 - y);  // bottom-up
    std::memcpy(PixelRow(image, static_cast<int>(y)), bytes.data() + fileRow, 3 * static_cast<std::size_t>(width));
  }
  return image;
}

namespace {

std::optional<DeclaredResolution> PngResolution(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::optional<DeclaredResolution> resolution;
  // libpng reports errors by jumping back here with a nonzero value; the block is then skipped,
  // resolution stays empty, and the cleanup below still runs.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 across = 0, down = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &across, &down, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
      resolution = DeclaredResolution{across, down, false};
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return resolution;
}

// libjpeg's own reading of the JFIF marker; a damaged file ends the test
// program with libjpeg's message, as the tests' other JPEG helpers do.
std::optional<DeclaredResolution> JpegDensity(const std::string& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  // libjpeg reads straight from this buffer, so bytes must outlive cinfo.
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  std::optional<DeclaredResolution> resolution;
  // Density unit 1 is dots per inch; any other unit leaves the result empty.
  if (cinfo.saw_JFIF_marker && cinfo.density_unit == 1) {
    resolution = DeclaredResolution{cinfo.X_density, cinfo.Y_density, true};
  }
  jpeg_destroy_decompress(&cinfo);
  return resolution;
}

}  // namespace

// The leading bytes choose the reader, not the file's extension.
std::optional<DeclaredResolution> ReadDeclaredResolution(const std::filesystem::path& path) {
  const std::string bytes = FileBytes(path);
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return PngResolution(path);
  if (bytes.compare(0, 2, "\xFF\xD8") == 0) return JpegDensity(bytes);
  // The length check covers the reads at 38 and 42. A bitmap's values are returned even when they
  // are zero.
  if (bytes.size() >= 54 && bytes.compare(0, 2, "BM") == 0) {
    return DeclaredResolution{Le(bytes, 38, 4), Le(bytes, 42, 4), false};
  }
  return std::nullopt;
}

UnfilteredRows UnfilterPngRows(const std::vector<std::uint8_t>& filtered, int width, int height) {
  UnfilteredRows rows;
  // One filter byte leads each row: a width of 2 gives 6 colour bytes and 7 filtered ones.
  const std::size_t rgbBytes = 3 * static_cast<std::size_t>(width), rowBytes = rgbBytes + 1;
  if (filtered.size() != rowBytes * static_cast<std::size_t>(height)) {
    rows.error = "the rows hold " + std::to_string(filtered.size()) + " bytes, not " +
                 std::to_string(rowBytes * static_cast<std::size_t>(height));
    return rows;
  }
  // Each byte plus its prediction from the left, upper and upper-left raw
  // bytes of the same colour.
  rows.rgb.assign(rgbBytes * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = filtered.data() + rowBytes * static_cast<std::size_t>(y);
    std::uint8_t* out = rows.rgb.data() + rgbBytes * static_cast<std::size_t>(y);
    const std::uint8_t* above = y > 0 ? out - rgbBytes : nullptr;
    const int type = in[0];
    // Rows decoded before a bad one stay in rgb and filters, so callers must look at error first.
    if (type > 4) {
      rows.error = "filter type " + std::to_string(type) + " in row " + std::to_string(y);
      return rows;
    }
    rows.filters.push_back(type);
    for (std::size_t i = 0; i < rgbBytes; ++i) {
      // Neighbours come from the decoded output, so rows must go top down and bytes left to right;
      // those outside the picture count as 0.
      const int a = i >= 3 ? out[i - 3] : 0, b = above ? above[i] : 0, c = above && i >= 3 ? above[i - 3] : 0;
      int predicted = 0;
      switch (type) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          // Paeth picks the neighbour closest to a + b - c, ties going to a, then b. For a = 10, b
          // = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is taken.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: break;
      }
      // The sum wraps modulo 256, as PNG filtering requires: 200 + 100 gives 44.
      out[i] = static_cast<std::uint8_t>(in[1 + i] + predicted);
    }
  }
  return rows;
}

// Needs the width and height given to UnfilterPngRows and an empty error, since rgb is read
// without a size check.
RasterImage UnfilteredRows::Image(int width, int height) const {
  RasterImage image = RasterImage::Sized(width, height, PixelDepth::Bits24);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = rgb.data() + 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(y);
    std::uint8_t* bgr = PixelRow(image, y);
    for (int x = 0; x < 3 * width; x += 3) {
      bgr[x] = in[x + 2];
      bgr[x + 1] = in[x + 1];
      bgr[x + 2] = in[x];
    }
  }
  return image;
}

}  // namespace mosalith::testing
