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

void CheckPictureFileSize(const std::string& fileName, std::int64_t bytes) {
  if (bytes > kMaxPictureFileBytes) throw PictureError("File " + fileName + " is too large (more than 1 GiB)");
}

}  // namespace mosalith
