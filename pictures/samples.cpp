#include <utility>

#include "jpeg_decoder.h"
#include "picture_sources.h"

namespace mosalith {

void LoadSampleJpeg(const std::string& name, PictureHolder& holder) {
  RasterImage decoded = DecodeJpeg(FindResource("Jpeg", name));
  AssignImage(holder.Bitmap(), std::move(decoded));
}

}  // namespace mosalith
