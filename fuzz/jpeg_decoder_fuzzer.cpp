// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: JPEG decoding of arbitrary data. Every input must decode
// or fail with one of the decoder's messages; no crash, leak or hang. A
// region decoded on its own gives the whole decode's pixels there.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "fuzz_checks.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_limits.h"
#include "pictures/picture_sources.h"

using namespace mosalith;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::span<const std::uint8_t> data(bytes, size);
  try {
    const JpegHeader header = ReadJpegHeader(data);
    const long long pixels = static_cast<long long>(header.width) * header.height;
    if (pixels > fuzz::kSlowPixels && pixels <= kMaxPicturePixels) return -1;  // sound but slow
    const RasterImage image = DecodeJpeg(data);
    fuzz::ReadEveryPixel(image);
    // A rectangle in the middle, as the renderer decodes under its cut-out:
    // rows skipped above it, columns cropped, the decode stopped below it.
    const Rect area{image.Width() / 4, image.Height() / 3, image.Width() * 3 / 4 + 1, image.Height() * 2 / 3 + 1};
    PictureRegion region;
    try {
      region = DecodeJpegRegion(data, [&](int, int) { return area; });
    } catch (const PictureError& e) {
      fuzz::UnexpectedFailure("region failure", e.what());
    }
    const int bytes = BytesPerPixel(image.Depth());
    for (int y = 0; y < region.area.Height(); ++y) {
      if (std::memcmp(region.pixels.Row(y), image.Row(region.area.top + y) + region.area.left * bytes,
                      static_cast<std::size_t>(region.area.Width() * bytes)) != 0) {
        fuzz::UnexpectedFailure("region row", std::to_string(region.area.top + y));
      }
    }
  } catch (const PictureError& e) {
    if (!fuzz::IsLoaderMessage(e.what())) fuzz::UnexpectedFailure("failure", e.what());
  }
  return 0;
}
