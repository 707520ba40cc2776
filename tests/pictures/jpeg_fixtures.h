#pragma once
// JPEG files made by the tests with libjpeg's compressor, and a reference
// decode through libjpeg's own memory source, to hold the decoder against.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "raster/raster_image.h"

namespace mosalith::testing {

enum class JpegKind { Colour, Gray, Cmyk, Ycck, TwoComponents };

struct JpegOptions {
  JpegKind kind = JpegKind::Colour;
  int quality = 90;
  bool progressive = false;
};

// Encodes the picture (any depth) as a JPEG. For CMYK and YCCK the inks
// come from the colours (C = 255 - R, ..., K = 0) and are stored inverted, as
// libjpeg does with its Adobe marker; gray takes the green channel.
std::vector<std::uint8_t> EncodeJpeg(const RasterImage& picture, const JpegOptions& options = {});

// Decodes with libjpeg's defaults (RGB or gray output, no quantisation):
// width * height * components samples, rows top first.
struct ReferenceDecode {
  int width = 0, height = 0, components = 0;
  std::vector<std::uint8_t> samples;
  Rgb At(int x, int y) const;
};
ReferenceDecode DecodeReference(const std::vector<std::uint8_t>& jpeg);

// A smooth picture with detail in every block (JPEG keeps it well, so
// colours can be compared with a small tolerance), seeded like NoiseImage.
RasterImage PhotoLike(int width, int height, std::uint32_t seed);

// The offset of the first marker with the given code (0xDA for SOS...), or
// npos; the file is walked segment by segment up to the first scan.
std::size_t FindMarker(const std::vector<std::uint8_t>& jpeg, std::uint8_t code);

// A fresh folder for one test's files, removed with the object.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace mosalith::testing
