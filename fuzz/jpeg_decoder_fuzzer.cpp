// libFuzzer target: JPEG decoding of arbitrary data. Every input must decode
// or fail with one of the decoder's messages; no crash, leak or hang. A
// decode stopped halfway gives the top rows of the whole one.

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
    // Stopped halfway down, as the renderer stops below its cut-out: the
    // decoder is left mid-picture, and the top rows are the whole decode's.
    const int topRows = image.Height() / 2;
    const RasterImage top = DecodeJpeg(data, [&](int) { return topRows; });
    const auto pixelBytes = static_cast<std::size_t>(image.Width() * BytesPerPixel(image.Depth()));
    for (int y = 0; y < topRows; ++y) {
      if (std::memcmp(top.Row(y), image.Row(y), pixelBytes) != 0) fuzz::UnexpectedFailure("row", std::to_string(y));
    }
  } catch (const PictureError& e) {
    if (!fuzz::IsLoaderMessage(e.what())) fuzz::UnexpectedFailure("failure", e.what());
  }
  return 0;
}
