// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading back the PNG and bitmap files that the program writes, with
// readers of the tests' own (libpng's simple interface; the bitmap parsed by
// hand), so a file is checked independently of the writer. Qt-free.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "raster/raster_image.h"

namespace mosalith::testing {

// The picture of a PNG file as 24 bits; an empty image if libpng refuses it
// or a chunk is damaged, missing or out of place.
RasterImage ReadPngFile(const std::filesystem::path& path);
RasterImage ReadPngBytes(const std::string& bytes);

// Rows as PNG filters them, each led by its filter type, undone: 8-bit RGB
// rows of the given size, top first, and each row's filter type; error
// says what is wrong (a filter type above 4, too few or too many bytes).
struct UnfilteredRows {
  std::string error;
  std::vector<std::uint8_t> rgb;
  std::vector<int> filters;
  RasterImage Image(int width, int height) const;  // the rows as a 24-bit picture
};
UnfilteredRows UnfilterPngRows(const std::vector<std::uint8_t>& filtered, int width, int height);

// The picture of a 24-bit uncompressed bottom-up bitmap with the 40-byte
// header, the only kind the program writes; an empty image for any other
// file, or one whose size does not match its header.
RasterImage ReadBmp24File(const std::filesystem::path& path);

// The resolution a picture file declares, in its own unit: pixels per metre
// in a PNG's pHYs chunk (read by libpng) and a bitmap's header, dots per
// inch in a JPEG's JFIF density (read by libjpeg).
struct DeclaredResolution {
  std::uint32_t across = 0;
  std::uint32_t down = 0;
  bool perInch = false;  // else per metre
  friend bool operator==(const DeclaredResolution&, const DeclaredResolution&) = default;
};

// Nothing for a file that declares none (a PNG without pHYs or with an
// unknown unit, a JPEG whose density has no unit) or is no PNG, JPEG or
// bitmap.
std::optional<DeclaredResolution> ReadDeclaredResolution(const std::filesystem::path& path);

}  // namespace mosalith::testing
