#include "picture_limits.h"

#include <string>

#include "picture_sources.h"

namespace mosalith {

void CheckPictureSize(std::int64_t width, std::int64_t height) {
  if (width < 0 || height < 0 || (width > 0 && height > kMaxPicturePixels / width)) {
    throw PictureError("Picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels (at most " + std::to_string(kMaxPicturePixels) + " pixels)");
  }
}

}  // namespace mosalith
