#pragma once
// Writing a picture to a file, in the format its name's extension asks for:
// ".png" (lossless), ".jpg" or ".jpeg" (quality 92) or ".bmp" (24-bit,
// uncompressed), in any letter case. Plain C++ with libdeflate, libpng and
// libjpeg.
//
// A file appears whole or not at all: the data go to a hidden temporary file
// beside the target, which is flushed, closed and then renamed over the
// target. Any failure (bad extension, no permission, missing folder, full
// disk, encoder error, a row source that throws) removes the temporary file,
// leaves an existing target as it was and throws; a PictureWriteError's what()
// names the file, e.g. "Cannot create file /x/y.png: Permission denied".

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "raster/raster_image.h"

namespace mosalith {

class PictureWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PictureFileFormat { Png, Jpeg, Bmp };

inline constexpr int kJpegWriteQuality = 92;

// The format the name's extension asks for; nothing for any other name.
std::optional<PictureFileFormat> PictureFileFormatFor(std::string_view fileName);

// Writes every pixel of the image (any depth; a colour table is resolved).
// An empty (0 x 0) image cannot be written.
void WritePictureFile(const std::string& fileName, const RasterImage& image);

// Fills bgr with row y (0 is the top row) of the picture: width pixels of
// three bytes, blue, green, red. The rows are asked for one at a time, each
// once, in an order that depends on the format, so a picture far larger than
// memory can be written from a pattern that repeats.
using PictureRowSource = std::function<void(int y, std::uint8_t* bgr)>;

// Writes a width x height picture (each at least 1) row by row.
void WritePictureFile(const std::string& fileName, int width, int height, const PictureRowSource& rows);

// Writes the width x height picture whose pixel (x, y) is the unit's pixel
// (x mod unit width, y mod unit height), the unit of any depth. A PNG
// compresses each distinct row once, so a large picture of a small unit
// costs little more than the unit.
void WriteRepeatedPictureFile(const std::string& fileName, const RasterImage& unit, int width, int height);

}  // namespace mosalith
