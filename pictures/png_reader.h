#pragma once
// PNG files decoded with libpng, so the program reads back the patterns it
// saves and any other PNG a user has.

#include <cstdint>
#include <span>

#include "raster/raster_image.h"

namespace mosalith {

// Every PNG kind (grey, grey with alpha, palette, RGB, RGBA; 1 to 16 bits;
// interlaced or not) becomes a 24-bit image, each pixel blue, green, red:
// - 16-bit samples keep their top 8 bits (0x12FF gives 0x12);
// - grey of fewer than 8 bits is widened so that full intensity is 255;
// - transparency (an alpha channel, or a tRNS chunk) is composited over
//   white: c' = (c a + 255 (255 - a)) / 255 rounded to nearest, which never
//   ties since 255 is odd;
// - gamma and colour-profile chunks are ignored: the stored values are shown.
// Fails with "PNG image is not valid" for damaged or truncated data, and
// with "Picture too large: ..." / "Picture needs too much memory: ..."
// (picture_limits.h), checked from the header before any pixel memory is
// taken.
RasterImage DecodePng(std::span<const std::uint8_t> data);

// The eight bytes every PNG file begins with.
inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace mosalith
