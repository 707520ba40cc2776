#include "fixtures.h"

#include <random>
#include <sstream>

namespace mosalith::testing {

RasterImage NoiseImage(int width, int height, PixelDepth depth, std::uint32_t seed) {
  RasterImage image = RasterImage::Sized(width, height, PixelDepth::Bits32);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = PixelRow(image, y);
    for (int x = 0; x < width; ++x) {
      const auto v = static_cast<std::uint32_t>(random());  // mt19937 gives 32 bits
      row[4 * x] = v & 0xFF;
      row[4 * x + 1] = (v >> 8) & 0xFF;
      row[4 * x + 2] = (v >> 16) & 0xFF;
      row[4 * x + 3] = 0;
    }
  }
  SetPixelDepth(image, depth);
  return image;
}

RasterImage FourColours(PixelDepth depth) {
  RasterImage image = RasterImage::Sized(2, 2, PixelDepth::Bits24);
  const Rgb colours[2][2] = {{kA, kB}, {kC, kD}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      std::uint8_t* p = PixelRow(image, y) + 3 * x;
      p[0] = colours[y][x].b;
      p[1] = colours[y][x].g;
      p[2] = colours[y][x].r;
    }
  }
  SetPixelDepth(image, depth);
  return image;
}

std::string ToString(Rgb c) {
  std::ostringstream text;
  text << int{c.r} << ',' << int{c.g} << ',' << int{c.b};
  return text.str();
}

std::string FirstMismatch(const RasterImage& image, int width, int height,
                          const std::function<Rgb(int x, int y)>& expected) {
  if (image.Width() != width || image.Height() != height) {
    std::ostringstream text;
    text << "size " << image.Width() << 'x' << image.Height() << ", want " << width << 'x' << height;
    return text.str();
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb got = image.PixelAt(x, y), want = expected(x, y);
      if (got != want) {
        std::ostringstream text;  // (GCC 12 warns falsely on chained string +)
        text << '(' << x << ", " << y << "): got " << ToString(got) << " want " << ToString(want);
        return text.str();
      }
    }
  }
  return "";
}

std::string FirstMismatch(const RasterImage& image, const RasterImage& expected) {
  return FirstMismatch(image, expected.Width(), expected.Height(),
                       [&](int x, int y) { return expected.PixelAt(x, y); });
}

}  // namespace mosalith::testing
