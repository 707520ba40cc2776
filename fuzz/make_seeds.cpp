// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzers' starting corpora: JPEG files of every kind the decoder
// handles, and for the loader the same behind each file type and extension
// byte, plus bitmaps, icons and metafiles.
//
//   make_seeds <jpeg corpus folder> <loader corpus folder>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "pictures/picture_sources.h"
#include "tests/pictures/picture_fixtures.h"

using namespace mosalith;
using namespace mosalith::testing;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An existing file is replaced, but the folder must already be there, as opening a stream creates
// none. The stream is a temporary, so the file is closed when the statement ends.
void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The loader fuzzer takes the first byte of its input as the selector and the rest as the file, so
// a seed is one byte longer than the picture in it.
Bytes Prefixed(std::uint8_t selector, const Bytes& file) {
  Bytes out{selector};
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_seeds <jpeg corpus folder> <loader corpus folder>\n";
    return 2;
  }
  const std::string jpegDir = argv[1], loaderDir = argv[2];
  // One small picture serves all the encoded seeds, so they differ in JPEG form rather than in
  // subject, and short inputs keep the fuzzer fast.
  const RasterImage picture = PhotoLike(40, 24, 1);
  const std::vector<std::pair<std::string, Bytes>> jpegs = {
      {"colour", EncodeJpeg(picture)},
      {"colour-progressive", EncodeJpeg(picture, {.progressive = true})},
      {"gray", EncodeJpeg(picture, {.kind = JpegKind::Gray})},
      {"gray-progressive", EncodeJpeg(picture, {.kind = JpegKind::Gray, .progressive = true})},
      {"cmyk", EncodeJpeg(picture, {.kind = JpegKind::Cmyk})},
      {"ycck", EncodeJpeg(picture, {.kind = JpegKind::Ycck})},
      {"two-components", EncodeJpeg(picture, {.kind = JpegKind::TwoComponents})},
      {"exif-turned", mosalith::testing::WithApp1(EncodeJpeg(picture), mosalith::testing::ExifBlock(6, true))},
      {"exif-mirrored-gray", mosalith::testing::WithApp1(EncodeJpeg(picture, {.kind = JpegKind::Gray}),
                                                         mosalith::testing::ExifBlock(5))},
      {"sample", [] {
         // The lookup result is held in a local because both iterators must come from the same
         // object.
         const auto sample = FindResource("Jpeg", "puz75");
         return Bytes(sample.begin(), sample.end());
       }()},
  };
  for (const auto& [name, bytes] : jpegs) {
    // The JPEG fuzzer decodes its whole input, so these files carry no selector.
    Write(jpegDir + "/" + name + ".jpg", bytes);
    // The high bit sends the input to LoadJpegFile. The low seven bits are 0 and pick "p.bmp", so
    // the content is read as JPEG in spite of the name.
    Write(loaderDir + "/type1-" + name, Prefixed(0x80, bytes));  // file type 1: decoded as JPEG
    Write(loaderDir + "/jpg-" + name, Prefixed(5, bytes));       // "p.jpg" under file type 2
  }
  // Selectors follow the loader fuzzer's name table: 0 p.bmp, 2 p.ico, 3 p.wmf, 4 p.emf.
  for (const BitmapLayout& layout : {BitmapLayout{.bits = 1}, BitmapLayout{.bits = 4}, BitmapLayout{.bits = 8},
                                 BitmapLayout{.bits = 24}, BitmapLayout{.bits = 32},
                                 BitmapLayout{.bits = 8, .topDown = true},
                                 BitmapLayout{.bits = 8, .compression = Compression::Rle8},
                                 BitmapLayout{.bits = 4, .compression = Compression::Rle4}}) {
    // Depth, compression and row order all go into the name. Three layouts have 8 bits, and with
    // the depth alone the later ones would overwrite the first.
    Write(loaderDir + "/bmp-" + std::to_string(layout.bits) + "-" + std::to_string(static_cast<int>(layout.compression)) +
              (layout.topDown ? "-top-down" : ""),
          Prefixed(0, WriteBitmap(layout)));
  }
  Write(loaderDir + "/ico", Prefixed(2, IconFile()));
  Write(loaderDir + "/wmf", Prefixed(3, WmfFile()));
  // Both kinds of WMF share selector 3 and so the same extension; only their content tells them
  // apart.
  Write(loaderDir + "/wmf-placeable", Prefixed(3, PlaceableWmfFile()));
  Write(loaderDir + "/emf", Prefixed(4, EmfFile()));
  return 0;
}
