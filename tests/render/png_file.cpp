#include "png_file.h"

#include <png.h>

namespace mosalith::testing {

RasterImage ReadPngFile(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_BGR;
  RasterImage image = RasterImage::Sized(static_cast<int>(png.width), static_cast<int>(png.height), PixelDepth::Bits24);
  // Bottom-up rows: the first row in memory is the last one of the picture.
  const png_int_32 stride = -static_cast<png_int_32>(image.Stride());
  if (!png_image_finish_read(&png, nullptr, PixelRow(image, image.Height() - 1), stride, nullptr)) return {};
  return image;
}

}  // namespace mosalith::testing
