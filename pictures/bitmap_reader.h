// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows bitmap files (1, 4, 8, 16, 24, 32 bits, run-length encoded, bit
// fields), decoded straight into the picture with no intermediate image.
// The reading rules, damaged files included, are written out in
// bitmap_reader.cpp.

#include <cstdint>
#include <span>

#include "picture_file.h"
#include "raster/raster_image.h"

namespace mosalith {

// A bitmap file of 8 bits or fewer becomes an 8-bit image with the file's
// colour table, a 32-bit file a 32-bit image, any other a 24-bit image; the
// colours are the file's, channels narrower than 8 bits widened by bit
// replication so that full intensity is 255. Pixels the file leaves unset
// (data that end early, skips of run-length encoding) are colour 0. Fails
// with "Bitmap image is not valid", "Picture too large: ..." (checked from
// the header before decoding) or "Picture needs too much memory: ...".
RasterImage DecodeBitmap(std::span<const std::uint8_t> data);

// The same from a file, read as far as the decoder gets: a refused header
// costs no read of the pixels.
RasterImage DecodeBitmap(const PictureFileReader& file);

}  // namespace mosalith
