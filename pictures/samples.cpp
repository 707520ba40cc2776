#include <utility>

#include "jpeg_decoder.h"
#include "picture_loader.h"
#include "picture_sources.h"

namespace mosalith {

void LoadSampleJpeg(const std::string& name, PictureHolder& holder, const TopRowsNeeded& topRowsNeeded) {
  RunLoad([&] {
    RasterImage decoded = DecodeJpeg(FindResource("Jpeg", name), topRowsNeeded);
    AssignImage(holder.Bitmap(), std::move(decoded));
  });
}

}  // namespace mosalith
