// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a picture could not be loaded. what() is the message in English, as
// the renderer prints it; the kind and its facts let the window say it in
// its own words (ui/dialogs/picture_failure_text.h).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace mosalith {

enum class PictureFailure {
  // Messages the window shows word for word, as it always has.
  CannotOpen,        // "Cannot open file %s"
  UnknownExtension,  // "Unknown picture file extension (.%s)"
  JpegError,         // "JPEG error #%d"
  BitmapNotValid,    // "Bitmap image is not valid"
  IconNotValid,      // "Icon image is not valid"
  MetafileNotValid,  // "Metafile is not valid"
  ResourceNotFound,  // "Resource %s not found"
  // The program's own refusals and failures, which the window words anew.
  TooManyPixels,  // width x height beyond limit pixels
  TooMuchMemory,  // width x height would take amount MiB, beyond limit MiB
  FileTooLarge,   // fileName holds more than limit bytes
  TooManyScans,   // a JPEG of more than limit scans
  TooMuchWork,    // width x height in amount scans
  OutOfMemory,    // memory ran out while loading
  PngNotValid,    // "PNG image is not valid"
  PngRowsTooNarrow,  // width x height, rows of width (amount) pixels costing more than their pixels
  PngTooMuchData,    // width x height from more than amount bytes of PNG data
};

// What a message names besides its kind; each kind sets the fields its
// comment above mentions and leaves the others at zero.
struct PictureFailureFacts {
  std::string fileName{};
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t amount = 0;
  std::int64_t limit = 0;
};

class PictureError : public std::runtime_error {
 public:
  PictureError(PictureFailure failure, const std::string& message, PictureFailureFacts facts = {})
      : std::runtime_error(message), failure_(failure), facts_(std::move(facts)) {}
  PictureFailure Failure() const { return failure_; }
  const PictureFailureFacts& Facts() const { return facts_; }

 private:
  PictureFailure failure_;
  PictureFailureFacts facts_;
};

}  // namespace mosalith
