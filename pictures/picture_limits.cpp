#include "picture_limits.h"

#include <string>

#include "picture_sources.h"

namespace mosalith {
namespace {

std::string Pixels(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

std::int64_t MebibytesRoundedUp(std::int64_t bytes) { return (bytes + (std::int64_t{1} << 20) - 1) >> 20; }

}  // namespace

void CheckPictureSize(std::int64_t width, std::int64_t height) {
  if (width < 0 || height < 0 || (width > 0 && height > kMaxPicturePixels / width)) {
    throw PictureError("Picture too large: " + Pixels(width, height) + " (at most " +
                       std::to_string(kMaxPicturePixels) + " pixels)");
  }
}

void CheckLoadMemory(std::int64_t width, std::int64_t height, std::int64_t bytes) {
  if (bytes > kMaxLoadBytes) {
    throw PictureError("Picture needs too much memory: " + Pixels(width, height) + " (" +
                       std::to_string(MebibytesRoundedUp(bytes)) + " MiB, at most " +
                       std::to_string(kMaxLoadBytes >> 20) + " MiB)");
  }
}

void ThrowTooMuchWork(std::int64_t width, std::int64_t height, const std::string& how) {
  throw PictureError("Picture needs too much work to decode: " + Pixels(width, height) + " " + how);
}

void CheckPictureFileSize(const std::string& fileName, std::int64_t bytes) {
  if (bytes > kMaxPictureFileBytes) throw PictureError("File " + fileName + " is too large (more than 1 GiB)");
}

}  // namespace mosalith
