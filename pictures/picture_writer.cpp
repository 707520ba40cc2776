// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_writer.h"

#include <cerrno>
#include <csetjmp>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "jpeg_errors.h"
#include "periodic_png.h"
#include "png_chunk.h"
#include "replacing_file.h"
#include "tiled_page.h"
#include "raster/drawing.h"
#include "text/letter_case.h"

namespace mosalith {
namespace {

// A failure the encoders or the format report in their own words.
[[noreturn]] void FailWriting(const std::string& fileName, WriteFailure failure, const std::string& reason,
                              int error = 0) {
  throw PictureWriteError(failure, fileName, error, "Cannot write file " + fileName + ": " + reason);
}

// Storing byte by byte gives little-endian order on any machine and needs no alignment of p:
// 0x1234 becomes 34 12. Bits above the sixteenth are dropped, which lets PutLe32 pass its whole
// value for the lower half.
void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v);
  PutLe16(p + 2, v >> 16);
}

// A bottom-up bitmap: the last row of the picture comes first.
void WriteBmp(ReplacingFile& file, const std::string& fileName, int width, int height, const PictureRowSource& rows,
              int dotsPerInch) {
  // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, 15 + 3 is 18, and
  // clearing the two low bits gives 16. The arithmetic is in 64 bits so that the check below sees
  // the true size and not a wrapped one.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3};
  const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(height);
  // The header's size fields hold 32 bits, so a larger file could not state its own size. The test
  // runs before the first Write.
  if (54 + pixelBytes > std::numeric_limits<std::uint32_t>::max()) {
    FailWriting(fileName, WriteFailure::EncoderFailed, "the picture is too large for a bitmap file");
  }
  // The fields not set below keep their zeros, which a bitmap reads as no compression and no
  // colour table.
  std::uint8_t header[54] = {'B', 'M'};
  PutLe32(header + 2, static_cast<std::uint32_t>(54 + pixelBytes));
  PutLe32(header + 10, 54);  // the pixels follow the two headers
  PutLe32(header + 14, 40);  // BITMAPINFOHEADER
  PutLe32(header + 18, static_cast<std::uint32_t>(width));
  PutLe32(header + 22, static_cast<std::uint32_t>(height));  // positive: bottom-up
  PutLe16(header + 26, 1);
  PutLe16(header + 28, 24);
  PutLe32(header + 34, static_cast<std::uint32_t>(pixelBytes));
  PutLe32(header + 38, PixelsPerMetre(dotsPerInch));  // across
  PutLe32(header + 42, PixelsPerMetre(dotsPerInch));  // down
  file.Write(header, sizeof header);
  std::vector<std::uint8_t> row(rowBytes, 0);  // the padding stays 0
  // Rows are asked for from the highest y down, while the JPEG encoder goes from 0 up. A row
  // source must therefore answer for any y and not count on the order of the calls.
  for (int y = height - 1; y >= 0; --y) {
    rows(y, row.data());
    file.Write(row.data(), row.size());
  }
}

// libjpeg reports fatal errors through a callback that must not return; it
// jumps back into the encoder, which then returns false. No object with a
// destructor lives in the library frames that the jump skips.
struct EncoderFailure {
  std::jmp_buf jump;
  // Owned by the caller, so the text is still there after EncodeJpeg has destroyed its compressor.
  // JMSG_LENGTH_MAX is the room libjpeg's format_message needs.
  char message[JMSG_LENGTH_MAX];
};

// Releases libjpeg's memory on each way out of EncodeJpeg: success, a library error, or an
// exception from the row source. The zeroed cinfo lets jpeg_destroy_compress find nothing to free
// if creation never got that far. Copying is deleted because two copies would release the same
// memory.
struct JpegCompressor {
  jpeg_compress_struct cinfo{};
  JpegCompressor() = default;
  JpegCompressor(const JpegCompressor&) = delete;
  JpegCompressor& operator=(const JpegCompressor&) = delete;
  ~JpegCompressor() { jpeg_destroy_compress(&cinfo); }
};

bool EncodeJpeg(std::FILE* stream, int width, int height, const PictureRowSource& rows, int dotsPerInch,
                EncoderFailure& failure) {
  // The objects with destructors are made before setjmp, so a jump back to it passes over none of
  // them, and they are destroyed normally when the function returns.
  JpegCompressor compressor;
  JpegErrorJump errors{};
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  jpeg_compress_struct& cinfo = compressor.cinfo;
  cinfo.err = JumpingJpegErrors(errors);
  // The error handler and this jump target must both be in place before jpeg_create_compress,
  // which can already report an error. The direct call yields 0 and goes on; a jump from the
  // library arrives here with another value.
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
  // The defaults depend on in_color_space, so that is set first. They also overwrite the quality
  // tables and the density, so those are set afterwards.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kJpegWriteQuality, TRUE);
  cinfo.density_unit = 1;  // dots per inch
  cinfo.X_density = static_cast<UINT16>(dotsPerInch);
  cinfo.Y_density = static_cast<UINT16>(dotsPerInch);
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPROW rowPointer = row.data();
  for (int y = 0; y < height; ++y) {
    // Called from this loop and not from inside the library, so an exception thrown by the row
    // source does not have to unwind through C frames.
    rows(y, row.data());
    jpeg_write_scanlines(&cinfo, &rowPointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

void WritePng(ReplacingFile& file, const std::string& fileName, int width, int height, const PictureRowSource& rows,
              int dotsPerInch) {
  // Only the encoder's own error is reworded here; whatever else rows or the file throws passes
  // through unchanged.
  try {
    EncodePng(width, height, rows, dotsPerInch,
              [&](const std::uint8_t* data, std::size_t size) { file.Write(data, size); });
  } catch (const PngEncodingError& e) {
    FailWriting(fileName, WriteFailure::EncoderFailed, e.what());
  }
}

using Encoder = bool (*)(std::FILE*, int, int, const PictureRowSource&, int, EncoderFailure&);

void WriteEncoded(ReplacingFile& file, const std::string& fileName, int width, int height,
                  const PictureRowSource& rows, int dotsPerInch, Encoder encode) {
  EncoderFailure failure{};
  // Cleared so that the errno handed to Fail below cannot be a leftover from before the encoding.
  errno = 0;
  if (!encode(file.Stream(), width, height, rows, dotsPerInch, failure)) {
    // A failed fwrite inside the library leaves its reason in the stream.
    if (std::ferror(file.Stream())) file.Fail(errno);
    FailWriting(fileName, WriteFailure::EncoderFailed, failure.message);
  }
}

[[noreturn]] void FailUnknownExtension(const std::string& fileName) {
  FailWriting(fileName, WriteFailure::UnknownExtension, "the name must end in .png, .jpg, .jpeg, .bmp, .pdf or .svg");
}

// The corner, if any, as far as the page reaches: its own pixels when it
// lies within, else a copy cut to the page.
const RasterImage& CornerOnPage(const RasterImage& corner, int width, int height, RasterImage& cut) {
  // The result refers either to corner itself or to cut, so it lasts no longer than both of them.
  // A 300 x 100 corner on a 200 x 400 page is cut to 200 x 100.
  if (corner.Empty() || (corner.Width() <= width && corner.Height() <= height)) return corner;
  const Rect kept{0, 0, std::min(width, corner.Width()), std::min(height, corner.Height())};
  cut = RasterImage::Sized(kept.right, kept.bottom, PixelDepth::Bits24);
  CopyArea(cut, kept, corner, kept);
  return cut;
}

void WritePage(const std::string& fileName, PictureFileFormat format, const RasterImage& unit,
               const RasterImage& cornerAsGiven, int width, int height, int dotsPerInch, const WriteProgress& report) {
  if (unit.Empty() || width < 1 || height < 1) FailWriting(fileName, WriteFailure::EncoderFailed, "the picture is empty");
  // The product is formed in 64 bits, as a large resolution could overflow an int. A side of
  // exactly this many pixels is still accepted.
  const std::int64_t longest = std::int64_t{kMaxPageInches} * dotsPerInch;
  if (dotsPerInch < 1 || width > longest || height > longest) {
    FailWriting(fileName, WriteFailure::EncoderFailed,
                "a page may be at most " + std::to_string(kMaxPageInches) + " inches on a side");
  }
  // Declared here because corner may refer to it until the page is written.
  RasterImage cut;
  const RasterImage& corner = CornerOnPage(cornerAsGiven, width, height, cut);
  ReplacingFile file(fileName);
  // The steps are counted from the corner as cut to the page, the same one the page writers get.
  // The counter keeps only a reference to report, which must outlive it.
  ProgressCounter progress(report, TiledPageSteps(unit, corner));
  const ByteSink write = [&](const std::uint8_t* data, std::size_t size) { file.Write(data, size); };
  try {
    if (format == PictureFileFormat::Pdf) {
      WritePdfPage(unit, corner, width, height, dotsPerInch, write, progress);
    } else {
      WriteSvgPage(unit, corner, width, height, dotsPerInch, write, progress);
    }
  } catch (const PngEncodingError& e) {
    FailWriting(fileName, WriteFailure::EncoderFailed, e.what());
  }
  // Reached only if the page writer did not throw. Finish reports the full total whatever number
  // of steps was counted.
  file.Commit([&] { progress.Finish(); });
}

// Each row asked for is a step of the progress.
void WriteRows(const std::string& fileName, int width, int height, const PictureRowSource& source, int dotsPerInch,
               const WriteProgress& report) {
  ProgressCounter progress(report, height);
  const PictureRowSource counted = [&](int y, std::uint8_t* bgr) {
    source(y, bgr);
    progress.Advance();
  };
  // Without a report the source is used directly, which spares a second call per row. Both
  // operands are const objects of one type, so rows refers to one of them and copies nothing.
  const PictureRowSource& rows = report ? counted : source;
  const std::optional<PictureFileFormat> format = PictureFileFormatFor(fileName);
  if (!format) FailUnknownExtension(fileName);
  // Must come before any use of rows, since source is null when WriteRepeatedPictureFile was given
  // an empty unit. The extension is tested earlier, so an unknown one is reported even for an
  // empty picture.
  if (width < 1 || height < 1) FailWriting(fileName, WriteFailure::EncoderFailed, "the picture is empty");
  ReplacingFile file(fileName);
  switch (*format) {
    case PictureFileFormat::Png:
      WritePng(file, fileName, width, height, rows, dotsPerInch);
      break;
    case PictureFileFormat::Jpeg:
      WriteEncoded(file, fileName, width, height, rows, dotsPerInch, EncodeJpeg);
      break;
    case PictureFileFormat::Bmp:
      WriteBmp(file, fileName, width, height, rows, dotsPerInch);
      break;
    case PictureFileFormat::Pdf:
    case PictureFileFormat::Svg:
      // The callers send page formats to WritePage; the one exception, a size below 1 from the
      // row-source WritePictureFile, is refused above. Only a new caller that skips this choice
      // would get here.
      throw std::logic_error("A page is written from its unit, not from rows");
  }
  file.Commit([&] { progress.Finish(); });
}

}  // namespace

std::optional<PictureFileFormat> PictureFileFormatFor(std::string_view fileName) {
  if (EndsWithIgnoringCase(fileName, ".png")) return PictureFileFormat::Png;
  if (EndsWithIgnoringCase(fileName, ".jpg") || EndsWithIgnoringCase(fileName, ".jpeg")) return PictureFileFormat::Jpeg;
  if (EndsWithIgnoringCase(fileName, ".bmp")) return PictureFileFormat::Bmp;
  if (EndsWithIgnoringCase(fileName, ".pdf")) return PictureFileFormat::Pdf;
  if (EndsWithIgnoringCase(fileName, ".svg")) return PictureFileFormat::Svg;
  return std::nullopt;
}

// Not a full inverse of PictureFileFormatFor: a name ending in .jpeg gives Jpeg, which comes back
// as .jpg.
std::string_view ExtensionOf(PictureFileFormat format) {
  switch (format) {
    case PictureFileFormat::Png: return ".png";
    case PictureFileFormat::Jpeg: return ".jpg";
    case PictureFileFormat::Bmp: return ".bmp";
    case PictureFileFormat::Pdf: return ".pdf";
    case PictureFileFormat::Svg: return ".svg";
  }
  return ".png";
}

void WritePictureFile(const std::string& fileName, int width, int height, const PictureRowSource& rows,
                      int dotsPerInch) {
  const std::optional<PictureFileFormat> format = PictureFileFormatFor(fileName);
  // A size below 1 is left to WriteRows, which refuses it, so Sized is not asked for an empty
  // picture. An unknown extension goes the same way to its message.
  if (format && IsPageFormat(*format) && width > 0 && height > 0) {
    // A page holds its picture whole, as its one unit.
    RasterImage picture = RasterImage::Sized(width, height, PixelDepth::Bits24);
    for (int y = 0; y < height; ++y) rows(y, PixelRow(picture, y));
    WritePage(fileName, *format, picture, RasterImage(), width, height, dotsPerInch, {});
    return;
  }
  WriteRows(fileName, width, height, rows, dotsPerInch, {});
}

void WritePictureFile(const std::string& fileName, const RasterImage& image, int dotsPerInch) {
  const std::optional<PictureFileFormat> format = PictureFileFormatFor(fileName);
  if (format == PictureFileFormat::Png || (format && IsPageFormat(*format))) {
    // The picture as its own unit: the one PNG encoder, or a page that
    // holds it once, without a copy of the rows.
    WriteRepeatedPictureFile(fileName, image, image.Width(), image.Height(), dotsPerInch);
    return;
  }
  if (image.Depth() == PixelDepth::Bits24) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 3;
    WritePictureFile(
        fileName, image.Width(), image.Height(),
        [&](int y, std::uint8_t* row) { std::memcpy(row, PixelRow(image, y), rowBytes); }, dotsPerInch);
    return;
  }
  // Other depths (colour tables included) are turned into 24-bit blue,
  // green, red one row at a time by the raster layer: a converted copy of
  // the whole picture would cost the renderer more than the encoding.
  RasterImage bgrRow = RasterImage::Sized(std::max(image.Width(), 1), 1, PixelDepth::Bits24);
  // For an empty image this is 0 although the buffer is one pixel wide; WriteRows refuses the size
  // before the row source is called.
  const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 3;
  WritePictureFile(
      fileName, image.Width(), image.Height(),
      [&](int y, std::uint8_t* row) {
        // Rectangles end before their right and bottom edges, so y = 7 copies rows 7 to 8, a
        // single row, onto row 0 of the buffer. Each call overwrites the row before it.
        CopyArea(bgrRow, Rect{0, 0, image.Width(), 1}, image, Rect{0, y, image.Width(), y + 1});
        std::memcpy(row, PixelRow(bgrRow, 0), rowBytes);
      },
      dotsPerInch);
}

void WriteRepeatedPictureFile(const std::string& fileName, const RasterImage& unit, const RasterImage& corner,
                              int width, int height, int dotsPerInch, const WriteProgress& report) {
  // With no corner to lay over, or nothing to write, the overload without a corner does the work
  // and reports the error.
  if (corner.Empty() || unit.Empty() || width < 1 || height < 1) {
    WriteRepeatedPictureFile(fileName, unit, width, height, dotsPerInch, report);
    return;
  }
  const std::optional<PictureFileFormat> format = PictureFileFormatFor(fileName);
  if (format && IsPageFormat(*format)) {
    WritePage(fileName, *format, unit, corner, width, height, dotsPerInch, report);
    return;
  }
  const PictureRowSource repeated = RepeatedRows(unit, width);
  // Taking the corner as a unit at its own width gives its rows just once across, in the same
  // 24-bit layout as the repeated ones.
  const PictureRowSource cornerRows = RepeatedRows(corner, corner.Width());
  // The corner may be wider than the picture. With a corner of 300 pixels and a width of 200,
  // cornerRow holds the full 900 bytes its source fills, but only 600 are copied into the row.
  const std::size_t cornerBytes = 3 * static_cast<std::size_t>(std::min(width, corner.Width()));
  std::vector<std::uint8_t> cornerRow(3 * static_cast<std::size_t>(corner.Width()));
  // A picture with a corner no longer repeats throughout, so even a PNG goes through the row
  // encoder here and not through EncodeRepeatedPng.
  WriteRows(fileName, width, height,
            [&](int y, std::uint8_t* bgr) {
              repeated(y, bgr);
              // Rows from the corner's height down are the unit's alone. Above that the corner
              // overwrites the left end, so it has to be copied after the repeated row.
              if (y >= corner.Height()) return;
              cornerRows(y, cornerRow.data());
              std::memcpy(bgr, cornerRow.data(), cornerBytes);
            },
            dotsPerInch, report);
}

void WriteWholeFile(const std::string& fileName, std::string_view bytes) {
  ReplacingFile file(fileName);
  file.Write(bytes.data(), bytes.size());
  file.Commit();
}

void WriteRepeatedPictureFile(const std::string& fileName, const RasterImage& unit, int width, int height,
                              int dotsPerInch, const WriteProgress& report) {
  const std::optional<PictureFileFormat> format = PictureFileFormatFor(fileName);
  if (format && IsPageFormat(*format)) {
    WritePage(fileName, *format, unit, RasterImage(), width, height, dotsPerInch, report);
    return;
  }
  // Other formats, and the errors the row-source writer reports (an empty
  // unit as an empty picture).
  if (format != PictureFileFormat::Png || unit.Empty() || width < 1 || height < 1) {
    // RepeatedRows needs a unit that is not empty, so an empty one becomes width 0 with a null
    // source, which WriteRows refuses before calling it.
    WriteRows(fileName, unit.Empty() ? 0 : width, height, unit.Empty() ? nullptr : RepeatedRows(unit, width),
              dotsPerInch, report);
    return;
  }
  ReplacingFile file(fileName);
  // The total covers the rows deflated as well as those laid down, so it differs from the plain
  // height that WriteRows counts to.
  ProgressCounter progress(report, RepeatedPngSteps(unit, height));
  try {
    EncodeRepeatedPng(
        unit, width, height, dotsPerInch, [&](const std::uint8_t* data, std::size_t size) { file.Write(data, size); },
        progress);
  } catch (const PngEncodingError& e) {
    FailWriting(fileName, WriteFailure::EncoderFailed, e.what());
  }
  file.Commit([&] { progress.Finish(); });
}

}  // namespace mosalith
