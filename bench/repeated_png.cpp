// A stand-in for a large repeated pattern, for timing the whole process
// against other tools: a 554 x 960 unit (the repeat unit's size of the
// hexagonal groups with mirrors at four times the window's resolution),
// made from a sample photograph laid out with mirrored copies.
//
//   mosalith-repeated-png UNIT.png            writes the unit alone
//   mosalith-repeated-png OUT.png WxH         writes the unit repeated over W x H

#include <cstdio>
#include <exception>
#include <string>

#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "raster/drawing.h"

namespace mosalith {
namespace {

constexpr int kUnitWidth = 554, kUnitHeight = 960;

// Copies of the 480 x 360 photo side by side and below each other, every
// other one mirrored, so no seam shows a jump: the unit's content is photo
// detail at the photo's own resolution.
RasterImage StandInUnit() {
  RasterImage photo = DecodeSampleJpeg("puz62");
  SetPixelDepth(photo, PixelDepth::Bits24);
  const int w = photo.Width(), h = photo.Height();
  RasterImage unit = RasterImage::Sized(kUnitWidth, kUnitHeight, PixelDepth::Bits24);
  for (int y = 0; y < kUnitHeight; ++y) {
    const int copyRow = y / h, inRow = y % h;
    const int sourceY = copyRow % 2 == 0 ? inRow : h - 1 - inRow;
    const std::uint8_t* source = PixelRow(photo, sourceY);
    std::uint8_t* target = PixelRow(unit, y);
    for (int x = 0; x < kUnitWidth; ++x) {
      const int copyColumn = x / w, inColumn = x % w;
      const int sourceX = copyColumn % 2 == 0 ? inColumn : w - 1 - inColumn;
      for (int c = 0; c < 3; ++c) target[3 * x + c] = source[3 * sourceX + c];
    }
  }
  return unit;
}

}  // namespace
}  // namespace mosalith

int main(int argc, char** argv) {
  using namespace mosalith;
  int width = 0, height = 0;
  if (argc == 3 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) argc = 0;
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: mosalith-repeated-png UNIT.png | OUT.png WIDTHxHEIGHT\n");
    return 2;
  }
  try {
    const RasterImage unit = StandInUnit();
    if (argc == 2) {
      WritePictureFile(argv[1], unit);
    } else {
      WriteRepeatedPictureFile(argv[1], unit, width, height);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
