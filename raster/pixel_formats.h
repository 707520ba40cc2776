// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Row conversion between pixel depths: the one place that knows how each
// depth stores a colour. Internal to the raster layer.

#include <bit>
#include <cstdint>

#include "raster_image.h"

namespace mosalith::detail {

// The pixel loops (here and in drawing.cpp) move a pixel's blue, green and
// red as the low three bytes of a 32-bit word, and mask or compare the word.
static_assert(std::endian::native == std::endian::little, "the pixel loops need little-endian byte order");

// Converts n pixels starting at column x0 of a source row into the target
// depth at dst (which points at the first target pixel to write).
// Device pixels get 0xFF in their fourth byte, 32-bit pixels 0.
void ConvertRow(const std::uint8_t* srcRow, PixelDepth srcDepth, const Rgb* palette, int paletteSize,
                int x0, int n, std::uint8_t* dst, PixelDepth dstDepth);

// The fourth byte of a 4-byte pixel: 0xFF at the device depth, 0 at 32 bits.
constexpr std::uint8_t FourthByte(PixelDepth depth) { return depth == PixelDepth::Device ? 0xFF : 0; }

// Writes one colour into the pixel at dst of the given depth.
void PutPixel(std::uint8_t* dst, PixelDepth depth, Rgb colour);

// Reads the colour of column x of a row.
Rgb GetPixel(const std::uint8_t* row, PixelDepth depth, const Rgb* palette, int paletteSize, int x);

}  // namespace mosalith::detail
