#pragma once
// The picture loader without its bitmap decoder, so that everything but the
// bitmap pixels builds and is tested without Qt. LoadPictureFile in
// picture_sources.h is this loader with Qt's bitmap reader plugged in.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "raster/picture_holder.h"
#include "raster/raster_image.h"

namespace mosalith {

// Decodes a whole Windows bitmap file whose header ReadBitmapHeader accepted.
// Fails with a PictureError.
using BitmapDecoder = RasterImage (*)(std::span<const std::uint8_t> data);

void LoadPictureFile(const std::string& fileName, PictureHolder& holder, BitmapDecoder decodeBitmap);

// The extension without its dot ("" when the name has none), as the loader
// sees it: after the last dot of the last path component.
std::string_view FileExtension(std::string_view fileName);

}  // namespace mosalith
