// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_limits.h"

#include <string>


namespace mosalith {
namespace {

// Turns the numbers a picture file claims into either silence or a PictureError. The checks
// compare plain figures with fixed limits and return when they fit; the other functions only build
// or throw an error their caller has already decided on. Where figures apply, they go into the
// English message and into the facts alike, so both must be changed together. No state is kept
// between calls.
std::string Pixels(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Adding one byte less than a MiB before the shift rounds up: 1073741825 bytes, one over the load
// limit, read as 1025 MiB and not as the permitted 1024.
std::int64_t MebibytesRoundedUp(std::int64_t bytes) { return (bytes + (std::int64_t{1} << 20) - 1) >> 20; }

}  // namespace

void CheckPictureSize(std::int64_t width, std::int64_t height) {
  // Dividing the limit avoids a product that could overflow: for width 16384 the quotient is 8192,
  // so height 8192 passes and 8193 fails. The width > 0 test guards the division, and a zero side
  // passes.
  if (width < 0 || height < 0 || (width > 0 && height > kMaxPicturePixels / width)) {
    throw PictureError(PictureFailure::TooManyPixels,
                       "Picture too large: " + Pixels(width, height) + " (at most " +
                           std::to_string(kMaxPicturePixels) + " pixels)",
                       {.width = width, .height = height, .limit = kMaxPicturePixels});
  }
}

void CheckLoadMemory(std::int64_t width, std::int64_t height, std::int64_t bytes) {
  if (bytes > kMaxLoadBytes) {
    const std::int64_t needed = MebibytesRoundedUp(bytes), limit = kMaxLoadBytes >> 20;
    throw PictureError(PictureFailure::TooMuchMemory,
                       "Picture needs too much memory: " + Pixels(width, height) + " (" + std::to_string(needed) +
                           " MiB, at most " + std::to_string(limit) + " MiB)",
                       {.width = width, .height = height, .amount = needed, .limit = limit});
  }
}

void ThrowTooMuchWork(PictureFailure kind, std::int64_t width, std::int64_t height, std::int64_t amount,
                      const std::string& how) {
  throw PictureError(kind, "Picture needs too much work to decode: " + Pixels(width, height) + " " + how,
                     {.width = width, .height = height, .amount = amount});
}

void CheckPictureFileSize(const std::string& fileName, std::int64_t bytes) {
  if (bytes > kMaxPictureFileBytes) {
    throw PictureError(PictureFailure::FileTooLarge, "File " + fileName + " is too large (more than 1 GiB)",
                       {.fileName = fileName, .limit = kMaxPictureFileBytes});
  }
}

PictureError LoadOutOfMemory() {
  return PictureError(PictureFailure::OutOfMemory, "Not enough memory to load the picture");
}

}  // namespace mosalith
