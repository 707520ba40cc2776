// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG decoding with libjpeg. Every fatal error of the library becomes a
// PictureError "JPEG error #%d" with the library's own message code;
// warnings are dropped and decoding goes on.

#include <cstdint>
#include <span>

#include "picture_file.h"
#include "picture_sources.h"
#include "raster/picture_region.h"
#include "raster/raster_image.h"

namespace mosalith {

struct JpegHeader {
  int width = 0;
  int height = 0;
  int components = 0;
  bool grayscale = false;
  bool progressive = false;
};

// Reads up to the start of the first scan; decodes no pixels.
JpegHeader ReadJpegHeader(std::span<const std::uint8_t> data);

// The whole picture, at full size:
// - three components: 24 bits, each pixel blue, green, red;
// - one component (grayscale): 8 bits with a gray colour table of at most
//   236 levels, reduced by the library;
// - four components (CMYK, YCCK): converted to 24-bit RGB.
// A picture whose Exif block says the camera was turned is turned and
// mirrored as the block says (exif_orientation.h), so it stands upright
// and may be H x W; the header's width and height stay those stored.
// Data that end early are completed with an end-of-image marker. Fails with
// "Picture too large: ..." (CheckPictureSize) before any pixel memory is
// taken, and with "JPEG picture has too many scans (more than 500)" for a
// progressive file whose scans would make decoding run for hours, or
// "Picture needs too much work to decode: ..." (kMaxJpegWorkBlocks).
//
RasterImage DecodeJpeg(std::span<const std::uint8_t> data);

// The same from a file, read a window at a time as far as decoding gets: a
// refused header costs no read of the rest, and the file is never held whole.
RasterImage DecodeJpeg(const PictureFileReader& file);

// Only the rectangle area(width, height) of the upright picture (clipped to
// it), for a reader that looks at nothing else: its pixels are those of a
// whole decode. The rows above it are skipped and only the columns around
// it are made (both in whole blocks, with the margin the library's
// smoothing needs), and decoding stops below it, so data below it, damaged
// or not, are not read; gray pictures, whose quantising carries from pixel
// to pixel, are made whole down to its bottom row. A picture set upright has
// the matching rectangle of the stored picture decoded and turned. The
// limits hold for what is held: a picture beyond the pixel limit is
// decoded when the rectangle is within it, and the memory and the work
// count the rectangle, the library's working memory and the blocks really
// decoded.
PictureRegion DecodeJpegRegion(std::span<const std::uint8_t> data, const AreaNeeded& area);
PictureRegion DecodeJpegRegion(const PictureFileReader& file, const AreaNeeded& area);

// What decoding the data would take, read from the header: the picture at
// its depth plus the library's working memory (whole-image coefficient
// buffers of a file with several scans, strips of rows). DecodeJpeg fails
// with "Picture needs too much memory: ..." beyond kMaxLoadBytes, before it
// takes any of it, and gives the library's memory manager the rest of that
// budget.
std::int64_t JpegLoadBytes(std::span<const std::uint8_t> data);

inline constexpr int kMaxJpegScans = 500;

// The coefficient blocks all scans together may decode, each scan counting
// the blocks of the components it names: 64 scans of one full-size
// component of a picture at the pixel limit (2 Mi blocks each), a decode
// long enough to leave a user waiting. A photograph of that size with the
// usual 10 progressive scans decodes fewer than 10 such scans' worth.
// Beyond it DecodeJpeg fails (CheckJpegWork), before decoding when the
// file's markers show it, else as soon as decoding gets there.
inline constexpr std::int64_t kMaxJpegWorkBlocks = std::int64_t{1} << 27;

// The scans of a file and the coefficient blocks they decode, counted from
// its markers alone.
struct JpegWork {
  int scans = 0;
  std::int64_t blocks = 0;
};
JpegWork JpegDecodeWork(std::span<const std::uint8_t> data);

// Fails with "Picture needs too much work to decode: W x H pixels in N
// scans" beyond kMaxJpegWorkBlocks.
void CheckJpegWork(std::int64_t width, std::int64_t height, const JpegWork& work);

}  // namespace mosalith
