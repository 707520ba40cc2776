// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets hold every failure against: one of the loaders' own
// messages, nothing else. Anything else aborts, which libFuzzer reports.

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "raster/raster_image.h"

namespace mosalith::fuzz {

inline bool IsLoaderMessage(const std::string& message) {
  static const std::regex kMessages(
      "JPEG error #[0-9]+"
      "|JPEG picture has too many scans \\(more than 500\\)"
      "|Picture too large: [0-9]+ x [0-9]+ pixels \\(at most 134217728 pixels\\)"
      "|Picture needs too much memory: [0-9]+ x [0-9]+ pixels \\([0-9]+ MiB, at most 1024 MiB\\)"
      "|Picture needs too much work to decode: [0-9]+ x [0-9]+ pixels in [0-9]+ scans?"
      "|Not enough memory to load the picture"
      "|Cannot open file .+"
      "|File .+ is too large \\(more than 1 GiB\\)"
      "|Unknown picture file extension \\(\\..*\\)"
      "|Bitmap image is not valid|Icon image is not valid|Metafile is not valid|PNG image is not valid");
  return std::regex_match(message, kMessages);
}

[[noreturn]] inline void UnexpectedFailure(const char* kind, const std::string& message) {
  std::fprintf(stderr, "unexpected %s: %s\n", kind, message.c_str());
  std::abort();
}

// Reads every pixel's colour: a size or palette that disagrees with the
// pixel memory shows under AddressSanitizer.
inline void ReadEveryPixel(const RasterImage& image) {
  unsigned sum = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) sum += image.PixelAt(x, y).r;
  }
  volatile unsigned sink = sum;
  (void)sink;
}

// Pictures this big are sound but slow to decode, which would hold up the
// search: the fuzzer skips them to keep exploring (the limit itself is
// exercised by sizes beyond it, which fail at once).
inline constexpr long long kSlowPixels = 1LL << 22;

}  // namespace mosalith::fuzz
