#pragma once
// Windows bitmap files decoded by Qt's image reader, which knows every
// variant (1, 4, 8, 16, 24, 32 bits, run-length encoded, bit fields).

#include <cstdint>
#include <span>

#include "raster/raster_image.h"

namespace mosalith {

// A bitmap file of 8 bits or fewer becomes an 8-bit image with the file's
// colour table, a 32-bit file a 32-bit image, any other a 24-bit image; the
// colours are the file's. Fails with "Bitmap image is not valid" or
// "Picture too large: ..." (checked from the header before decoding).
RasterImage DecodeBitmap(std::span<const std::uint8_t> data);

}  // namespace mosalith
