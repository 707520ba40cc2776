// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the input files of bench/run_all.sh into a folder:
//   progressive-cmyk.jpg    a small progressive CMYK file whose header claims 16384 x 8192
//   progressive-444.jpg     the same for a progressive colour file at 4:4:4
//   one-row.bmp             a 32-bit bitmap claiming 16384 x 8192 with one row of pixels
//   header-only.bmp         the 54 bytes of a 24-bit bitmap's headers claiming 16384 x 8192
//   photo.ppm               an 8000 x 6000 photograph-like picture, for cjpeg
//
//   build/bin/mosalith-bench-files FOLDER

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "raster/raster_image.h"
#include "tests/pictures/picture_fixtures.h"

namespace {

using mosalith::testing::JpegOptions;
using Bytes = std::vector<std::uint8_t>;

constexpr int kClaimedWidth = 16384, kClaimedHeight = 8192;

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Bytes JpegClaiming(const JpegOptions& options, bool fullChroma) {
  Bytes jpeg = mosalith::testing::EncodeJpeg(mosalith::testing::PhotoLike(16, 16, 1), options);
  const std::size_t frame = mosalith::testing::FindMarker(jpeg, 0xC2);
  jpeg[frame + 5] = kClaimedHeight >> 8, jpeg[frame + 6] = kClaimedHeight & 0xFF;
  jpeg[frame + 7] = kClaimedWidth >> 8, jpeg[frame + 8] = kClaimedWidth & 0xFF;
  if (fullChroma) {
    for (int c = 0; c < jpeg[frame + 9]; ++c) jpeg[frame + 11 + 3 * static_cast<std::size_t>(c)] = 0x11;
  }
  return jpeg;
}

Bytes BitmapWithOneRow() {
  Bytes file = mosalith::testing::BitmapClaiming(kClaimedWidth, kClaimedHeight);
  mosalith::testing::Put16(file, 28, 32);
  file.resize(54 + 4 * kClaimedWidth, 0x80);
  return file;
}

// Smooth gradients with fine detail, as a photograph compresses.
Bytes PhotoPpm(int width, int height) {
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  Bytes ppm(header.begin(), header.end());
  ppm.reserve(ppm.size() + 3 * static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int detail = (x * 7 + y * 13) % 23;
      ppm.push_back(static_cast<std::uint8_t>(x * 255 / width + detail));
      ppm.push_back(static_cast<std::uint8_t>(y * 200 / height + detail));
      ppm.push_back(static_cast<std::uint8_t>((x + y) % 256 / 2 + detail));
    }
  }
  return ppm;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool written =
      Write(folder + "/progressive-cmyk.jpg",
            JpegClaiming({.kind = mosalith::testing::JpegKind::Cmyk, .progressive = true}, false)) &&
      Write(folder + "/progressive-444.jpg", JpegClaiming({.progressive = true}, true)) &&
      Write(folder + "/one-row.bmp", BitmapWithOneRow()) &&
      Write(folder + "/header-only.bmp", mosalith::testing::BitmapClaiming(kClaimedWidth, kClaimedHeight)) &&
      Write(folder + "/photo.ppm", PhotoPpm(8000, 6000));
  return written ? 0 : 1;
}
