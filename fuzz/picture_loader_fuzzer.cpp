// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: both ways a user opens a file. The first input byte picks
// the file type and extension, the rest is the file. Every input must load or
// fail with one of the loaders' messages, and a failure must leave the
// holder's previous picture as it was.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "fuzz_checks.h"
#include "pictures/bitmap_header.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_limits.h"
#include "pictures/picture_sources.h"

using namespace mosalith;

namespace {

const char* const kNames[] = {"p.bmp", "p.BMP", "p.ico", "p.wmf", "p.emf", "p.jpg", "p.jpeg", "p.png", "p"};

// A plain array, not a std::string: it must outlive the exit handler that
// removes the folder (libFuzzer ends with exit()).
char folder[] = "/tmp/mosalith-fuzz-XXXXXX";

const char* Folder() {
  static const bool made = [] {
    if (!mkdtemp(folder)) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder); });
    return true;
  }();
  (void)made;
  return folder;
}

void WriteFile(const std::string& path, std::span<const std::uint8_t> data) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(data.data(), 1, data.size(), file) != data.size() || std::fclose(file) != 0) std::abort();
}

bool Slow(std::span<const std::uint8_t> data) {
  long long pixels = 0;
  try {
    const JpegHeader header = ReadJpegHeader(data);
    pixels = static_cast<long long>(header.width) * header.height;
  } catch (const PictureError&) {
    try {
      const BitmapHeader header = ReadBitmapHeader(data);
      pixels = header.width * header.height;
    } catch (const PictureError&) {
    }
  }
  return pixels > fuzz::kSlowPixels && pixels <= kMaxPicturePixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return -1;
  const std::span<const std::uint8_t> data(bytes + 1, size - 1);
  if (Slow(data)) return -1;
  const bool jpegFileType = bytes[0] & 0x80;
  const std::string path = std::string(Folder()) + "/" + kNames[(bytes[0] & 0x7F) % std::size(kNames)];
  WriteFile(path, data);

  PictureHolder holder(480, 360);
  RasterImage& before = holder.Bitmap();
  before.SetWidth(3);
  before.SetHeight(2);
  try {
    if (jpegFileType) {
      LoadJpegFile(path, holder.Bitmap());
    } else {
      LoadPictureFile(path, holder);
    }
  } catch (const PictureError& e) {
    if (!fuzz::IsLoaderMessage(e.what())) fuzz::UnexpectedFailure("failure", e.what());
    if (!holder.HoldsBitmap() || holder.Bitmap().Width() != 3 || holder.Bitmap().Height() != 2) {
      fuzz::UnexpectedFailure("change after a failure", e.what());
    }
    return 0;
  }
  const RasterImage& image = holder.Bitmap();  // what the next repaint sees
  fuzz::ReadEveryPixel(image);
  return 0;
}
