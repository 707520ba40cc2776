#pragma once
// Reading back the PNG and bitmap files that the program writes, with
// readers of the tests' own (libpng's simple interface; the bitmap parsed by
// hand), so a file is checked independently of the writer. Qt-free.

#include <filesystem>

#include "raster/raster_image.h"

namespace mosalith::testing {

// The picture of a PNG file as 24 bits; an empty image if libpng refuses it
// or a chunk is damaged, missing or out of place.
RasterImage ReadPngFile(const std::filesystem::path& path);

// The picture of a 24-bit uncompressed bottom-up bitmap with the 40-byte
// header, the only kind the program writes; an empty image for any other
// file, or one whose size does not match its header.
RasterImage ReadBmp24File(const std::filesystem::path& path);

}  // namespace mosalith::testing
