/*
 * Decodes JPEG samples stored as named resources, returning the image or moving it into a picture
 * holder.
 */
#include <utility>

#include "jpeg_decoder.h"
#include "picture_loader.h"
#include "picture_sources.h"

namespace mosalith {

RasterImage DecodeSampleJpeg(const std::string& name, const TopRowsNeeded& topRowsNeeded) {
  RasterImage decoded;
  RunLoad([&] { decoded = DecodeJpeg(FindResource("Jpeg", name), topRowsNeeded); });
  return decoded;
}

void LoadSampleJpeg(const std::string& name, PictureHolder& holder, const TopRowsNeeded& topRowsNeeded) {
  // Decoded into a local first: an exception thrown here leaves before the holder's bitmap is
  // touched.
  RasterImage decoded = DecodeSampleJpeg(name, topRowsNeeded);
  RunLoad([&] { AssignImage(holder.Bitmap(), std::move(decoded)); });
}

}  // namespace mosalith
