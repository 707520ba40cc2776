/*
 * Makes JPEG bytes from pictures with libjpeg and expands them again with libjpeg, which gives
 * tests pixels to compare against. A picture, such as PhotoLike's seeded waves, goes through
 * EncodeJpeg into a byte vector; that vector can then be decoded by DecodeReference, searched by
 * FindMarker or put on disk by TempDir. Each codec call sets up and destroys its own libjpeg
 * object, so calls share no state.
 */
#include "jpeg_fixtures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include <jpeglib.h>

namespace mosalith::testing {

std::vector<std::uint8_t> EncodeJpeg(const RasterImage& picture, const JpegOptions& options) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);  // a failure here ends the test program with libjpeg's message
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0, libjpeg allocates the output itself and enlarges it as needed.
  // The final pointer and size are stored by jpeg_finish_compress, so neither may be read earlier,
  // and the caller must free the buffer.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.Width());
  cinfo.image_height = static_cast<JDIMENSION>(picture.Height());
  switch (options.kind) {
    case JpegKind::Colour: cinfo.input_components = 3, cinfo.in_color_space = JCS_RGB; break;
    case JpegKind::Gray: cinfo.input_components = 1, cinfo.in_color_space = JCS_GRAYSCALE; break;
    case JpegKind::Cmyk:
    case JpegKind::Ycck: cinfo.input_components = 4, cinfo.in_color_space = JCS_CMYK; break;
    case JpegKind::TwoComponents: cinfo.input_components = 2, cinfo.in_color_space = JCS_UNKNOWN; break;
  }
  // The defaults are derived from in_color_space, so the switch must run first. They also reset
  // quality and scan settings, so every override has to follow this call.
  jpeg_set_defaults(&cinfo);
  if (options.kind == JpegKind::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  if (options.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.Width()) * cinfo.input_components);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgb c = picture.PixelAt(x, y);
      JSAMPLE* out = &row[static_cast<std::size_t>(x) * cinfo.input_components];
      switch (options.kind) {
        case JpegKind::Colour: out[0] = c.r, out[1] = c.g, out[2] = c.b; break;
        case JpegKind::Gray: out[0] = c.g; break;
        case JpegKind::Cmyk:
        case JpegKind::Ycck: out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = 255; break;  // inverted inks
        case JpegKind::TwoComponents: out[0] = c.r, out[1] = c.g; break;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

Rgb ReferenceDecode::At(int x, int y) const {
  // Samples are interleaved without row padding: at width 10 with 3 components, pixel (2, 1)
  // starts at (10 + 2) * 3 = 36. Coordinates are not checked, so they must lie inside the picture.
  const std::uint8_t* p = &samples[(static_cast<std::size_t>(y) * width + x) * components];
  return components == 1 ? Rgb{p[0], p[0], p[0]} : Rgb{p[0], p[1], p[2]};
}

ReferenceDecode DecodeReference(const std::vector<std::uint8_t>& jpeg) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  ReferenceDecode result;
  result.width = static_cast<int>(cinfo.output_width);
  result.height = static_cast<int>(cinfo.output_height);
  result.components = cinfo.output_components;
  const std::size_t rowBytes = static_cast<std::size_t>(result.width) * result.components;
  result.samples.resize(rowBytes * result.height);
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and selects the next
  // row's place in samples.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &result.samples[cinfo.output_scanline * rowBytes];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return result;
}

RasterImage PhotoLike(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> phase(0, 6.28), frequency(0.05, 0.4);
  double p[3], f[3], g[3];
  for (int i = 0; i < 3; ++i) p[i] = phase(random), f[i] = frequency(random), g[i] = frequency(random);
  RasterImage image = RasterImage::Sized(width, height, PixelDepth::Bits24);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = PixelRow(image, y);
    for (int x = 0; x < width; ++x) {
      for (int i = 0; i < 3; ++i) {
        // The product of sine and cosine lies within -1 to 1, so v stays between 28 and 228 and
        // the cast to a byte cannot wrap.
        const double v = 128 + 100 * std::sin(p[i] + f[i] * x) * std::cos(p[i] + g[i] * y);
        row[3 * x + (2 - i)] = static_cast<std::uint8_t>(std::lround(v));  // BGR bytes
      }
    }
  }
  return image;
}

std::size_t FindMarker(const std::vector<std::uint8_t>& jpeg, std::uint8_t code) {
  std::size_t at = 2;  // after SOI
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    if (jpeg[at + 1] == code) return at;
    if (jpeg[at + 1] == 0xDA) break;
    // A segment's length counts its own two bytes but not the marker's two: length bytes 00 10
    // mean a step of 2 + 16 = 18.
    at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
  }
  return std::string::npos;
}

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string and
  // afterwards holds the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "mosalith-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = Path(name);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before its path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace mosalith::testing
