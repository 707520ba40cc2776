#include "picture_writer.h"

#include <cerrno>
#include <csetjmp>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>

#include "jpeg_errors.h"
#include "periodic_png.h"
#include "png_chunk.h"
#include "replacing_file.h"
#include "raster/drawing.h"
#include "text/letter_case.h"

namespace mosalith {
namespace {

// libdeflate's fastest level. With the Sub filter, the samples' patterns
// take about the bytes of libpng's defaults (level 6, adaptive filters) in
// far less time (bench/write_benchmark.cpp measures both).
constexpr int kPngDeflateLevel = 1;

// A failure the encoders or the format report in their own words.
[[noreturn]] void FailWriting(const std::string& fileName, WriteFailure failure, const std::string& reason,
                              int error = 0) {
  throw PictureWriteError(failure, fileName, error, "Cannot write file " + fileName + ": " + reason);
}

void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v);
  PutLe16(p + 2, v >> 16);
}

// A bottom-up bitmap: the last row of the picture comes first.
void WriteBmp(ReplacingFile& file, const std::string& fileName, int width, int height, const PictureRowSource& rows) {
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3};
  const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(height);
  if (54 + pixelBytes > std::numeric_limits<std::uint32_t>::max()) {
    FailWriting(fileName, WriteFailure::EncoderFailed, "the picture is too large for a bitmap file");
  }
  std::uint8_t header[54] = {'B', 'M'};
  PutLe32(header + 2, static_cast<std::uint32_t>(54 + pixelBytes));
  PutLe32(header + 10, 54);  // the pixels follow the two headers
  PutLe32(header + 14, 40);  // BITMAPINFOHEADER
  PutLe32(header + 18, static_cast<std::uint32_t>(width));
  PutLe32(header + 22, static_cast<std::uint32_t>(height));  // positive: bottom-up
  PutLe16(header + 26, 1);
  PutLe16(header + 28, 24);
  PutLe32(header + 34, static_cast<std::uint32_t>(pixelBytes));
  file.Write(header, sizeof header);
  std::vector<std::uint8_t> row(rowBytes, 0);  // the padding stays 0
  for (int y = height - 1; y >= 0; --y) {
    rows(y, row.data());
    file.Write(row.data(), row.size());
  }
}

// libpng and libjpeg report fatal errors through callbacks that must not
// return; they jump back into the encoder, which then returns false. No
// object with a destructor lives in the library frames that the jump skips.
struct EncoderFailure {
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<EncoderFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  std::longjmp(failure->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

struct PngWriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngWriteStructs() = default;
  PngWriteStructs(const PngWriteStructs&) = delete;
  PngWriteStructs& operator=(const PngWriteStructs&) = delete;
  ~PngWriteStructs() { png_destroy_write_struct(&png, &info); }
};

// Streams a picture too large to hold whole through libpng, row by row.
bool EncodePng(std::FILE* stream, int width, int height, const PictureRowSource& rows, EncoderFailure& failure) {
  PngWriteStructs structs;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
  if (structs.png != nullptr) structs.info = png_create_info_struct(structs.png);
  if (structs.info == nullptr) {
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  png_structp png = structs.png;
  if (setjmp(failure.jump) != 0) return false;
  png_init_io(png, stream);
  png_set_IHDR(png, structs.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Fast deflate with the Sub filter: on the samples' 480 x 480 patterns
  // much faster than libpng's defaults (level 6, adaptive filters), for
  // files a little larger (bench/write_benchmark.cpp measures both).
  png_set_compression_level(png, 2);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, structs.info);
  png_set_bgr(png);  // the rows hold blue, green, red
  for (int y = 0; y < height; ++y) {
    rows(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

struct JpegCompressor {
  jpeg_compress_struct cinfo{};
  JpegCompressor() = default;
  JpegCompressor(const JpegCompressor&) = delete;
  JpegCompressor& operator=(const JpegCompressor&) = delete;
  ~JpegCompressor() { jpeg_destroy_compress(&cinfo); }
};

bool EncodeJpeg(std::FILE* stream, int width, int height, const PictureRowSource& rows, EncoderFailure& failure) {
  JpegCompressor compressor;
  JpegErrorJump errors{};
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  jpeg_compress_struct& cinfo = compressor.cinfo;
  cinfo.err = JumpingJpegErrors(errors);
  if (setjmp(errors.jump) != 0) {
    (*errors.pub.format_message)(reinterpret_cast<j_common_ptr>(&cinfo), failure.message);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, stream);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;  // the rows hold blue, green, red
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kJpegWriteQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPROW rowPointer = row.data();
  for (int y = 0; y < height; ++y) {
    rows(y, row.data());
    jpeg_write_scanlines(&cinfo, &rowPointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

// Pictures whose filtered rows fit in this are compressed whole by libdeflate,
// much faster than zlib for files of the same size; larger ones
// are streamed through libpng, so that no picture is held whole.
constexpr std::int64_t kWholePngBytes = std::int64_t{16} << 20;

std::int64_t FilteredPngBytes(int width, int height) { return (1 + std::int64_t{3} * width) * height; }

void WritePngChunk(ReplacingFile& file, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  const ByteSink write = [&](const std::uint8_t* bytes, std::size_t count) { file.Write(bytes, count); };
  mosalith::WritePngChunk(write, type, data, size);
}

// One PNG row: the Sub filter's type byte, then each byte of red, green,
// blue less the same byte of the pixel to its left. Each byte is computed
// from the input alone, so the loop carries nothing from pixel to pixel.
void FilterRowSub(const std::uint8_t* bgr, int width, std::uint8_t* out) {
  *out++ = 1;
  for (int c = 0; c < 3; ++c) out[c] = bgr[2 - c];
  for (std::size_t i = 3; i < std::size_t{3} * static_cast<std::size_t>(width); i += 3) {
    out[i] = static_cast<std::uint8_t>(bgr[i + 2] - bgr[i - 1]);
    out[i + 1] = static_cast<std::uint8_t>(bgr[i + 1] - bgr[i - 2]);
    out[i + 2] = static_cast<std::uint8_t>(bgr[i] - bgr[i - 3]);
  }
}

struct DeflateCompressor {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(kPngDeflateLevel);
  DeflateCompressor() = default;
  DeflateCompressor(const DeflateCompressor&) = delete;
  DeflateCompressor& operator=(const DeflateCompressor&) = delete;
  ~DeflateCompressor() { libdeflate_free_compressor(compressor); }
};

// A whole-picture PNG: 8-bit RGB, not interlaced, every row Sub-filtered,
// one zlib stream in one IDAT chunk.
void WriteWholePng(ReplacingFile& file, const std::string& fileName, int width, int height,
                   const PictureRowSource& rows) {
  const std::size_t rowBytes = 1 + std::size_t{3} * static_cast<std::size_t>(width);
  std::vector<std::uint8_t> filtered(rowBytes * static_cast<std::size_t>(height));
  std::vector<std::uint8_t> bgr(rowBytes - 1);
  for (int y = 0; y < height; ++y) {
    rows(y, bgr.data());
    FilterRowSub(bgr.data(), width, filtered.data() + rowBytes * static_cast<std::size_t>(y));
  }
  DeflateCompressor deflate;
  if (deflate.compressor == nullptr) FailWriting(fileName, WriteFailure::EncoderFailed, "out of memory", ENOMEM);
  std::vector<std::uint8_t> compressed(libdeflate_zlib_compress_bound(deflate.compressor, filtered.size()));
  const std::size_t compressedSize = libdeflate_zlib_compress(deflate.compressor, filtered.data(), filtered.size(),
                                                              compressed.data(), compressed.size());
  if (compressedSize == 0) {  // cannot happen within the bound
    FailWriting(fileName, WriteFailure::EncoderFailed, "the compressed data do not fit");
  }

  WritePngHeader([&](const std::uint8_t* bytes, std::size_t count) { file.Write(bytes, count); }, width, height);
  WritePngChunk(file, "IDAT", compressed.data(), compressedSize);
  WritePngChunk(file, "IEND", nullptr, 0);
}

using Encoder = bool (*)(std::FILE*, int, int, const PictureRowSource&, EncoderFailure&);

void WriteEncoded(ReplacingFile& file, const std::string& fileName, int width, int height,
                  const PictureRowSource& rows, Encoder encode) {
  EncoderFailure failure{};
  errno = 0;
  if (!encode(file.Stream(), width, height, rows, failure)) {
    // A failed fwrite inside the library leaves its reason in the stream.
    if (std::ferror(file.Stream())) file.Fail(errno);
    FailWriting(fileName, WriteFailure::EncoderFailed, failure.message);
  }
}

// Each row asked for is a step of the progress.
void WriteRows(const std::string& fileName, int width, int height, const PictureRowSource& source,
               const WriteProgress& report) {
  ProgressCounter progress(report, height);
  const PictureRowSource counted = [&](int y, std::uint8_t* bgr) {
    source(y, bgr);
    progress.Advance();
  };
  const PictureRowSource& rows = report ? counted : source;
  const std::optional<PictureFileFormat> format = PictureFileFormatFor(fileName);
  if (!format) FailWriting(fileName, WriteFailure::UnknownExtension, "the name must end in .png, .jpg, .jpeg or .bmp");
  if (width < 1 || height < 1) FailWriting(fileName, WriteFailure::EncoderFailed, "the picture is empty");
  ReplacingFile file(fileName);
  switch (*format) {
    case PictureFileFormat::Png:
      if (FilteredPngBytes(width, height) <= kWholePngBytes) {
        WriteWholePng(file, fileName, width, height, rows);
      } else {
        WriteEncoded(file, fileName, width, height, rows, EncodePng);
      }
      break;
    case PictureFileFormat::Jpeg:
      WriteEncoded(file, fileName, width, height, rows, EncodeJpeg);
      break;
    case PictureFileFormat::Bmp:
      WriteBmp(file, fileName, width, height, rows);
      break;
  }
  file.Commit([&] { progress.Finish(); });
}

}  // namespace

std::optional<PictureFileFormat> PictureFileFormatFor(std::string_view fileName) {
  if (EndsWithIgnoringCase(fileName, ".png")) return PictureFileFormat::Png;
  if (EndsWithIgnoringCase(fileName, ".jpg") || EndsWithIgnoringCase(fileName, ".jpeg")) return PictureFileFormat::Jpeg;
  if (EndsWithIgnoringCase(fileName, ".bmp")) return PictureFileFormat::Bmp;
  return std::nullopt;
}

void WritePictureFile(const std::string& fileName, int width, int height, const PictureRowSource& rows) {
  WriteRows(fileName, width, height, rows, {});
}

void WritePictureFile(const std::string& fileName, const RasterImage& image) {
  if (image.Depth() == PixelDepth::Bits24) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 3;
    WritePictureFile(fileName, image.Width(), image.Height(),
                     [&](int y, std::uint8_t* row) { std::memcpy(row, PixelRow(image, y), rowBytes); });
    return;
  }
  // Other depths (colour tables included) are turned into 24-bit blue,
  // green, red one row at a time by the raster layer: a converted copy of
  // the whole picture would cost the renderer more than the encoding.
  RasterImage bgrRow = RasterImage::Sized(std::max(image.Width(), 1), 1, PixelDepth::Bits24);
  const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 3;
  WritePictureFile(fileName, image.Width(), image.Height(), [&](int y, std::uint8_t* row) {
    CopyArea(bgrRow, Rect{0, 0, image.Width(), 1}, image, Rect{0, y, image.Width(), y + 1});
    std::memcpy(row, PixelRow(bgrRow, 0), rowBytes);
  });
}

void WriteRepeatedPictureFile(const std::string& fileName, const RasterImage& unit, int width, int height,
                              const WriteProgress& report) {
  // Other formats, a picture whose rows do not repeat, and the errors the
  // row-source writer reports (an empty unit as an empty picture).
  if (PictureFileFormatFor(fileName) != PictureFileFormat::Png || unit.Empty() || width < 1 ||
      height <= unit.Height()) {
    WriteRows(fileName, unit.Empty() ? 0 : width, height, unit.Empty() ? nullptr : RepeatedRows(unit, width), report);
    return;
  }
  ReplacingFile file(fileName);
  ProgressCounter progress(report, RepeatedPngSteps(unit, height));
  try {
    EncodeRepeatedPng(
        unit, width, height, [&](const std::uint8_t* data, std::size_t size) { file.Write(data, size); }, progress);
  } catch (const PngEncodingError& e) {
    FailWriting(fileName, WriteFailure::EncoderFailed, e.what());
  }
  file.Commit([&] { progress.Finish(); });
}

}  // namespace mosalith
