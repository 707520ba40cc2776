// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"

#include <cstring>
#include <exception>
#include <random>
#include <sstream>
#include <utility>

namespace mosalith::testing {

// Builds test pictures from seeds, fixed colours or a function of position, and compares pictures
// by colour, giving a difference as text and agreement as an empty string. The two probes,
// ReadsNothingOutside and ReadsEachEdgeOf, alter part of a picture, read both versions and hand
// the results to FirstMismatch. The reading must give the same image for the same picture, or a
// difference proves nothing.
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
  // Converted last, so that one seed starts from the same colours at every depth.
  SetPixelDepth(image, depth);
  return image;
}

RasterImage TwoColourNoise(int width, int height, std::uint32_t seed) {
  const RasterImage noise = NoiseImage(width, height, PixelDepth::Bits24, seed);
  // Red 127 gives kA and red 128 gives kB, so about half the pixels take each colour.
  return ImageFrom(width, height, [&](int x, int y) { return noise.PixelAt(x, y).r < 128 ? kA : kB; });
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

RasterImage ImageFrom(int width, int height, const std::function<Rgb(int x, int y)>& pixel) {
  RasterImage image = RasterImage::Sized(width, height, PixelDepth::Bits24);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = PixelRow(image, y);
    for (int x = 0; x < width; ++x, p += 3) {
      const Rgb c = pixel(x, y);
      p[0] = c.b, p[1] = c.g, p[2] = c.r;
    }
  }
  return image;
}

// kA and kB give {8, 0, 0}, as 200 & 30 = 8. The casts are needed because & yields int, which
// braces won't narrow.
Rgb And(Rgb a, Rgb b) {
  return Rgb{static_cast<std::uint8_t>(a.r & b.r), static_cast<std::uint8_t>(a.g & b.g),
             static_cast<std::uint8_t>(a.b & b.b)};
}

std::string ToString(Rgb c) {
  std::ostringstream text;
  // Without int{} the stream would print each channel as a character.
  text << int{c.r} << ',' << int{c.g} << ',' << int{c.b};
  return text.str();
}

std::string FirstMismatch(const RasterImage& image, int width, int height,
                          const std::function<Rgb(int x, int y)>& expected) {
  // Sizes come first, so that no pixel outside the image is asked for below.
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

namespace {

// Equal pixel bytes prove equal colours, quickly; only a difference needs the
// pixel-by-pixel look, which also names the first differing pixel.
bool SamePixelBytes(const RasterImage& a, const RasterImage& b) {
  // False means undecided, not different. Indexed pixels are left to the slow look because equal
  // indexes can stand for different colours under two palettes.
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Depth() != b.Depth() || a.Empty() ||
      a.Depth() == PixelDepth::Indexed8) {
    return false;
  }
  // Only the pixels count, not fill bytes after them: 5 pixels at 24 bits compare 15 bytes.
  const std::size_t rowBytes = static_cast<std::size_t>(a.Width()) * static_cast<std::size_t>(BytesPerPixel(a.Depth()));
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), rowBytes) != 0) return false;
  }
  return true;
}

}  // namespace

std::string FirstMismatch(const RasterImage& image, const RasterImage& expected) {
  if (SamePixelBytes(image, expected)) return "";
  return FirstMismatch(image, expected.Width(), expected.Height(),
                       [&](int x, int y) { return expected.PixelAt(x, y); });
}

namespace {

// The picture with the pixels of part taken from other noise.
RasterImage WithNoiseIn(const RasterImage& picture, Rect part) {
  RasterImage changed;
  AssignImage(changed, picture);
  const RasterImage other = NoiseImage(picture.Width(), picture.Height(), picture.Depth(), 0x5EED);
  CopyArea(changed, part, other, part);
  return changed;
}

}  // namespace

std::string ReadsNothingOutside(const PictureReading& read, const RasterImage& picture, Rect area) {
  // Starts from noise everywhere and puts the area back. The picture must not itself be NoiseImage
  // of this seed, or nothing outside would change.
  RasterImage changed = NoiseImage(picture.Width(), picture.Height(), picture.Depth(), 0x5EED);
  CopyArea(changed, area, picture, area);
  return FirstMismatch(read(changed), read(picture));
}

std::string ReadsEachEdgeOf(const PictureReading& read, const RasterImage& picture, Rect area) {
  const RasterImage expected = read(picture);
  // Right and bottom are exclusive: an area from 20 to 40 down has its last row at 39 to 40. An
  // area one row high has the same first and last row.
  const std::pair<const char*, Rect> edges[] = {
      {"first row", Rect{area.left, area.top, area.right, area.top + 1}},
      {"last row", Rect{area.left, area.bottom - 1, area.right, area.bottom}},
      {"first column", Rect{area.left, area.top, area.left + 1, area.bottom}},
      {"last column", Rect{area.right - 1, area.top, area.right, area.bottom}},
  };
  for (const auto& [name, edge] : edges) {
    // No mismatch means that noise in this edge went unnoticed. Edges are tried one at a time, so
    // that a reaction to one can't hide another.
    if (FirstMismatch(read(WithNoiseIn(picture, edge)), expected).empty()) return std::string("ignores its ") + name;
  }
  return "";
}

PictureRegion RegionOf(const RasterImage& picture, Rect area) {
  RasterImage pixels;
  SetPixelDepth(pixels, picture.Depth());
  pixels.Recreate(area.Width(), area.Height());
  if (picture.Depth() == PixelDepth::Indexed8) pixels.SetPalette(picture.Palette());
  const int bytes = BytesPerPixel(picture.Depth());
  for (int y = 0; y < area.Height(); ++y) {
    // Rows are copied raw with no clipping, so the area must lie inside the picture. A left of 5
    // at 24 bits skips 15 bytes.
    std::memcpy(pixels.Row(y), picture.Row(area.top + y) + static_cast<std::ptrdiff_t>(area.left) * bytes,
                static_cast<std::size_t>(area.Width()) * bytes);
  }
  return PictureRegion{.pixels = std::move(pixels), .area = area, .pictureWidth = picture.Width(),
                       .pictureHeight = picture.Height()};
}

// Anything thrown that is not a std::exception passes through to the caller, and an exception with
// an empty message looks like a normal return.
std::string FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace mosalith::testing
