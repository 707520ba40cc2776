#include "written_pictures.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace mosalith::testing {
namespace {

std::uint32_t Le(const std::string& bytes, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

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

RasterImage ReadBmp24File(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return {};
  const std::uint32_t offset = Le(bytes, 10, 4), width = Le(bytes, 18, 4), height = Le(bytes, 22, 4);
  const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  const bool plain24 = Le(bytes, 14, 4) == 40 && Le(bytes, 26, 2) == 1 && Le(bytes, 28, 2) == 24 && Le(bytes, 30, 4) == 0;
  if (!plain24 || offset != 54 || width == 0 || height == 0 || height > 0x7FFFFFFF ||
      Le(bytes, 2, 4) != bytes.size() || bytes.size() != offset + rowBytes * height) {
    return {};
  }
  RasterImage image = RasterImage::Sized(static_cast<int>(width), static_cast<int>(height), PixelDepth::Bits24);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::size_t fileRow = offset + rowBytes * (height - 1 - y);  // bottom-up
    std::memcpy(PixelRow(image, static_cast<int>(y)), bytes.data() + fileRow, 3 * static_cast<std::size_t>(width));
  }
  return image;
}

}  // namespace mosalith::testing
