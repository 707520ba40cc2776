// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster_to_qimage.h"

#include <bit>

namespace mosalith {

QImage ViewOf(const RasterImage& image) {
  if (image.Empty()) return QImage();
  if constexpr (std::endian::native == std::endian::little) {
    if (image.Depth() == PixelDepth::Device) {
      return QImage(image.Row(0), image.Width(), image.Height(), static_cast<qsizetype>(image.Stride()),
                    QImage::Format_RGB32);
    }
  }
  return CopyOf(image);
}

QImage CopyOf(const RasterImage& image) {
  if (image.Empty()) return QImage();
  if constexpr (std::endian::native == std::endian::little) {
    if (image.Depth() == PixelDepth::Device) return ViewOf(image).copy();
  }
  // Other depths (bottom-up rows, colour tables) go pixel by pixel: this is
  // only for previews, never for the views' repaints.
  QImage copy(image.Width(), image.Height(), QImage::Format_RGB32);
  for (int y = 0; y < image.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
    for (int x = 0; x < image.Width(); ++x) {
      const Rgb c = image.PixelAt(x, y);
      line[x] = qRgb(c.r, c.g, c.b);
    }
  }
  return copy;
}

}  // namespace mosalith
