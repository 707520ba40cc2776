// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which reader a picture file goes to: the one place that decides it. Drops
// and the renderer go by the file's first bytes, so a file reads as what it
// is whatever its name; the open-picture dialog's preview goes by the name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture_sources.h"
#include "raster/picture_holder.h"

namespace mosalith {

enum class PictureReader {
  Jpeg,           // decoded as JPEG (LoadJpegFile)
  Bitmap,         // a Windows bitmap file
  Png,            // a PNG file (DecodePng)
  PictureLoader,  // the kind of graphic the extension names (LoadPictureFile)
};

// The reader the first bytes call for: JPEG (FF D8), bitmap ("BM") or PNG
// (its eight-byte signature); none for anything else.
std::optional<PictureReader> ReaderBySignature(std::span<const std::uint8_t> firstBytes);

// By the first bytes when they show one of the three; otherwise, and with no
// bytes at all, by the extension (any case): "jpg" and "jpeg" are decoded as
// JPEG, "png" as PNG, anything else goes to the picture loader, which reads
// bitmaps and names the extensions it does not know.
PictureReader ChoosePictureReader(std::string_view fileName, std::span<const std::uint8_t> firstBytes);

// The file's first bytes, as many as a signature needs; none when the file
// cannot be read.
std::vector<std::uint8_t> FirstBytesOfFile(const std::string& fileName);

// Loads the file into the holder with the given reader. A failure leaves
// the holder's picture as it was; a file that cannot be read fails as its
// reader would ("Cannot open file %s").
void LoadPictureWith(PictureReader reader, const std::string& fileName, PictureHolder& holder);

// Loads the file with the reader ChoosePictureReader picks from its first bytes.
void LoadPictureByContent(const std::string& fileName, PictureHolder& holder);

// The area of the picture the file holds, read as LoadPictureByContent reads
// it: of a JPEG only that area is decoded (DecodeJpegRegion), any other
// picture is held whole.
PictureRegion LoadRegionByContent(const std::string& fileName, const AreaNeeded& area);

// As the open-picture dialog's PNG file type reads: a JPEG, bitmap or PNG
// file as what its first bytes show, whatever its name, and any other file
// as PNG, so that it is refused ("PNG image is not valid") and never left
// to the picture loader's kinds that give no picture.
void LoadPictureByContentOrAsPng(const std::string& fileName, PictureHolder& holder);

}  // namespace mosalith
