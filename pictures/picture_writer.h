// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a picture to a file, in the format its name's extension asks for:
// ".png" (lossless), ".jpg" or ".jpeg" (quality 92), ".bmp" (24-bit,
// uncompressed), or a page of the picture's printed size, ".pdf" or ".svg",
// that holds a repeated picture's unit once (tiled_page.h), in any letter
// case. Every file says how large it prints:
// its resolution, 96 dpi unless the caller chooses another, goes into the
// PNG's pHYs chunk, the JPEG's JFIF density and the bitmap's header. Plain
// C++ with libdeflate and libjpeg.
//
// A file appears whole or not at all, also after a power cut: the data go to
// a temporary file beside the target (unnamed where the file system allows),
// which is synced and then put in the target's place (replacing_file.h has
// the rules for links, modes and signals). Any failure (bad extension, no
// permission, missing folder, full disk, encoder error, a row source that
// throws) removes the temporary file, leaves an existing target as it was and
// throws; a PictureWriteError's what() names the file, e.g. "Cannot create
// file /x/y.png: Permission denied". The one error thrown after the file has
// taken its name is FolderNotSynced: "File /x/y.png is saved but may not
// survive a power cut: cannot sync its folder: Input/output error".

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "print_size.h"
#include "raster/raster_image.h"

namespace mosalith {

// Why a picture could not be written: a caller may word it in its own language.
enum class WriteFailure {
  UnknownExtension,  // the name asks for no format we write
  CannotCreate,      // the (temporary) file could not be made: errorNumber says why
  CannotWrite,       // writing, flushing or renaming failed: errorNumber says why
  EncoderFailed,     // the PNG or JPEG encoder or the row source failed
  // Not a failed save: the new file has taken its name, but its folder could
  // not be synced (errorNumber says why), so a power cut soon after may
  // still leave the old file there.
  FolderNotSynced,
};

class PictureWriteError : public std::runtime_error {
 public:
  PictureWriteError(WriteFailure failure, std::string fileName, int errorNumber, const std::string& message)
      : std::runtime_error(message), failure_(failure), fileName_(std::move(fileName)), errorNumber_(errorNumber) {}
  WriteFailure Failure() const { return failure_; }
  const std::string& FileName() const { return fileName_; }
  int ErrorNumber() const { return errorNumber_; }  // errno's value, 0 where none

 private:
  WriteFailure failure_;
  std::string fileName_;
  int errorNumber_;
};

enum class PictureFileFormat { Png, Jpeg, Bmp, Pdf, Svg };

// A page (PDF, SVG) holds its unit once and no raster of it is made; its
// sides may be up to kMaxPageInches long at its resolution. Other files
// hold every pixel.
constexpr bool IsPageFormat(PictureFileFormat format) {
  return format == PictureFileFormat::Pdf || format == PictureFileFormat::Svg;
}

inline constexpr int kJpegWriteQuality = 92;

// The format the name's extension asks for; nothing for any other name.
std::optional<PictureFileFormat> PictureFileFormatFor(std::string_view fileName);

// The extension a name of the format ends in, with its dot: ".png", ".jpg",
// ".bmp", ".pdf", ".svg".
std::string_view ExtensionOf(PictureFileFormat format);

// Writes every pixel of the image (any depth; a colour table is resolved).
// An empty (0 x 0) image cannot be written.
void WritePictureFile(const std::string& fileName, const RasterImage& image,
                      int dotsPerInch = kScreenDotsPerInch);

// Fills bgr with row y (0 is the top row) of the picture: width pixels of
// three bytes, blue, green, red. The rows are asked for one at a time, each
// once, in an order that depends on the format, so a picture far larger than
// memory can be written from a pattern that repeats.
using PictureRowSource = std::function<void(int y, std::uint8_t* bgr)>;

// Whether a save waits until its data and its name have reached the disk
// (the default). That wait costs more than encoding a pattern; without it a
// power cut soon after a save may leave an empty or partial file under the
// name, while every other failure still leaves the old file or the new one.
void SetSavesReachTheDisk(bool wait);

// Writes a width x height picture (each at least 1) row by row.
void WritePictureFile(const std::string& fileName, int width, int height, const PictureRowSource& rows,
                      int dotsPerInch = kScreenDotsPerInch);

// How far a long write has come: steps done of all steps (a step is a row
// encoded or laid down), told as the write goes, on the writing thread, and
// once more with all done after the data have reached the disk, just before
// the file takes its name. Whatever it throws stops the write there and
// reaches the caller as it is; nothing of the file remains.
using WriteProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Writes the width x height picture whose pixel (x, y) is the unit's pixel
// (x mod unit width, y mod unit height), the unit of any depth. A PNG
// compresses each distinct row once, so a large picture of a small unit
// costs little more than the unit; a PDF or SVG page holds the unit once.
// A page more than kMaxPageInches long at the resolution is refused.
void WriteRepeatedPictureFile(const std::string& fileName, const RasterImage& unit, int width, int height,
                              int dotsPerInch = kScreenDotsPerInch, const WriteProgress& progress = {});

// The same picture with its top-left corner.Width() x corner.Height()
// pixels (as far as the picture reaches) taken from corner instead: a
// drawing made once over a pattern that repeats. A page holds the corner
// once beside the unit, drawn over the tiling; in other files each row
// asked for is a step of the progress, and a PNG deflates every row.
void WriteRepeatedPictureFile(const std::string& fileName, const RasterImage& unit, const RasterImage& corner,
                              int width, int height, int dotsPerInch = kScreenDotsPerInch,
                              const WriteProgress& progress = {});

// Writes the bytes as the file, whole or not at all, as a picture is
// written (the name's extension is the caller's affair).
void WriteWholeFile(const std::string& fileName, std::string_view bytes);

}  // namespace mosalith
