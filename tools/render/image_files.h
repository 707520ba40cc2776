#pragma once
// Writing a raster image to a PNG file or an uncompressed 24-bit bottom-up
// Windows bitmap. A file appears whole or not at all: the data go to a
// temporary file beside the target, which is renamed over it at the end.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "raster/raster_image.h"

namespace mosalith {

class ImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ImageFileFormat { Png, Bmp };

// The format a file name asks for by its extension ".png" or ".bmp", in any
// letter case; nothing for any other name.
std::optional<ImageFileFormat> FormatForFileName(std::string_view fileName);

// Writes every pixel as 24-bit colour, whatever the image's depth (a colour
// table is resolved). Fails with an ImageFileError whose what() names the
// file and the reason; the target is then left as it was and no temporary
// file remains. An empty (0 x 0) image cannot be written.
void WriteImageFile(const std::string& fileName, const RasterImage& image, ImageFileFormat format);

}  // namespace mosalith
