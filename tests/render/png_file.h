#pragma once
// Reading a PNG file back with libpng, to compare what was written by pixels.

#include <filesystem>

#include "raster/raster_image.h"

namespace mosalith::testing {

// The picture as a 24-bit image, or an empty image when the file is missing
// or no PNG.
RasterImage ReadPngFile(const std::filesystem::path& path);

}  // namespace mosalith::testing
