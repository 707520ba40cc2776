// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG files decoded with libpng, so the program reads back the patterns it
// saves and any other PNG a user has.

#include <cstdint>
#include <span>

#include "picture_file.h"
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
// - chunks other than the header, palette, transparency, pixel data and end
//   are passed over unread (png_chunk_feed.h).
// Fails with "PNG image is not valid" for damaged or truncated data, and
// with "Picture too large: ..." / "Picture needs too much memory: ..."
// (picture_limits.h) or "Picture needs too much work to decode: ..." (below),
// checked from the header before any pixel memory is taken.
RasterImage DecodePng(std::span<const std::uint8_t> data);

// The same from a file, read a window at a time as far as decoding gets: a
// refused header costs no read of the rest, and the file is never held whole.
RasterImage DecodePng(const PictureFileReader& file);

// What decoding takes besides writing the pixels, from the header: each row
// libpng delivers costs it about as much as kPngRowWork pixels. An
// interlaced file's rows come pass by pass, each holding the pass's pixels
// of one row, and each costs it about kPngPassRowWork pixels. Both are
// measured, with a margin: bench/run_all.sh section 8 times the narrowest
// pictures taken beside a square one.
struct PngWork {
  std::int64_t rowWork = 0;      // what delivering the rows costs, in pixels
  std::int64_t storedBytes = 0;  // the filtered rows the pixel data inflate to
};
PngWork PngDecodeWork(std::int64_t width, std::int64_t height, int bitsPerPixel, bool interlaced);

inline constexpr std::int64_t kPngRowWork = 24;
inline constexpr std::int64_t kPngPassRowWork = 96;
// Work that any picture may take, so that small ones are never refused.
inline constexpr std::int64_t kPngFreeWork = std::int64_t{1} << 20;
// What a chunk costs besides its bytes: a file of nothing but empty chunks
// is work too.
inline constexpr std::int64_t kPngChunkWork = 64;

// A picture whose rows would cost more than its pixels (kPngFreeWork aside)
// is refused: so tall and narrow a picture would take many times as long
// as a square one of as many pixels. Fails with "Picture needs too much work
// to decode: W x H pixels in rows of W pixels".
void CheckPngRowWork(std::int64_t width, std::int64_t height, const PngWork& work);

// The bytes libpng may be handed, each chunk counting kPngChunkWork more,
// passed over or not (png_chunk_feed.h): twice the filtered rows and
// kPngFreeWork. Deflate adds a few bytes in 64 KiB to data it cannot
// compress, so only data made to keep the decoder busy pass it; a load
// fails there with "Picture needs too much work to decode: W x H pixels
// from more than N bytes of PNG data".
std::int64_t PngDataBudget(const PngWork& work);

// The eight bytes every PNG file begins with.
inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace mosalith
