// SPDX-License-Identifier: GPL-3.0-or-later
#include <utility>

#include "jpeg_decoder.h"
#include "picture_loader.h"
#include "picture_sources.h"

namespace mosalith {

// The name goes to the lookup as it stands; an entry such as "Felsendom\t62" must first become
// "puz62" through SampleResourceName.
RasterImage DecodeSampleJpeg(const std::string& name) {
  RasterImage decoded;
  RunLoad([&] { decoded = DecodeJpeg(FindResource("Jpeg", name)); });
  return decoded;
}

PictureRegion DecodeSampleRegion(const std::string& name, const AreaNeeded& area) {
  PictureRegion decoded;
  RunLoad([&] { decoded = DecodeJpegRegion(FindResource("Jpeg", name), area); });
  return decoded;
}

void LoadSampleJpeg(const std::string& name, PictureHolder& holder) {
  RasterImage decoded = DecodeSampleJpeg(name);
  // Reached only once decoding has returned, so an exception thrown there leaves the holder's
  // bitmap untouched; the pixels are moved from the local image.
  RunLoad([&] { AssignImage(holder.Bitmap(), std::move(decoded)); });
}

}  // namespace mosalith
