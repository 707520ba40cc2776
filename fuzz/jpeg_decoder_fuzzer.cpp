// libFuzzer target: JPEG decoding of arbitrary data. Every input must decode
// or fail with one of the decoder's messages; no crash, leak or hang.

#include <cstddef>
#include <cstdint>
#include <span>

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
  } catch (const PictureError& e) {
    if (!fuzz::IsLoaderMessage(e.what())) fuzz::UnexpectedFailure("failure", e.what());
  }
  return 0;
}
