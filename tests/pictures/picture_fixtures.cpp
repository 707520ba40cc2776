// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include <jpeglib.h>

namespace mosalith::testing {
using Bytes = std::vector<std::uint8_t>;

// Makes the picture files that tests feed to the decoders, and the means to judge the results. The
// Windows formats start as a zeroed buffer of their size, and Put16 and Put32 write over bytes
// already there, so a field left out stays 0; PNG and Exif data grow by appending instead.
// WriteBitmap draws its pixels from the layout's own Index and Expected, so a test can ask the
// layout what a decoder should return. JPEGs are packed by libjpeg's compressor and can be
// unpacked again by its plain decoder for comparison.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) { b[at] = v & 0xFF, b[at + 1] = (v >> 8) & 0xFF; }
void Put32(Bytes& b, std::size_t at, std::uint32_t v) { Put16(b, at, v & 0xFFFF), Put16(b, at + 2, v >> 16); }



// Distinct colours, one per palette index, spread over all three channels.
Rgb Colour(int i) {
  // The factors are odd, so within each channel the 256 indexes give 256 different values modulo
  // 256. Index 1 gives 48, 196, 101.
  return Rgb{static_cast<std::uint8_t>(i * 37 + 11), static_cast<std::uint8_t>(255 - i * 59 % 256),
             static_cast<std::uint8_t>(i * 101 % 256)};
}

// The file around the given pixel data: file header, BITMAPINFOHEADER and
// the colour table (8 bits or fewer).
Bytes BitmapFile(const BitmapLayout& s, const Bytes& pixels) {
  const int paletteEntries = s.bits <= 8 ? s.Colours() : 0;
  // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per colour: at
  // 4 bits 54 + 64 = 118.
  const std::size_t offset = 14 + 40 + 4 * static_cast<std::size_t>(paletteEntries);
  Bytes b(offset + pixels.size(), 0);
  for (std::size_t i = 0; i < pixels.size(); ++i) b[offset + i] = pixels[i];  // (GCC 12 misjudges insert here)
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(offset + pixels.size()));
  Put32(b, 10, static_cast<std::uint32_t>(offset));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(s.width));
  // A negative height marks rows stored top first; the cast keeps its two's complement, so -5
  // becomes 0xFFFFFFFB.
  Put32(b, 22, static_cast<std::uint32_t>(s.topDown ? -s.height : s.height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<std::uint32_t>(s.bits));
  Put32(b, 30, static_cast<std::uint32_t>(s.compression));
  Put32(b, 34, static_cast<std::uint32_t>(pixels.size()));
  Put32(b, 46, static_cast<std::uint32_t>(paletteEntries));
  for (int i = 0; i < paletteEntries; ++i) {
    const Rgb c = Colour(i);
    std::uint8_t* p = &b[54 + 4 * static_cast<std::size_t>(i)];
    p[0] = c.b, p[1] = c.g, p[2] = c.r;
  }
  return b;
}

// A whole bitmap file as Windows writes it: rows bottom-up (or top-down)
// padded to 4 bytes, or run-length encoded.
Bytes WriteBitmap(const BitmapLayout& s) {
  Bytes pixels;
  for (int row = 0; row < s.height; ++row) {
    const int y = s.topDown ? row : s.height - 1 - row;
    if (s.compression == Compression::Rle8) {
      // Each pixel becomes a run of length 1. That saves nothing but is valid, and it keeps the
      // encoder trivial.
      for (int x = 0; x < s.width; ++x) pixels.insert(pixels.end(), {1, static_cast<std::uint8_t>(s.Index(x, y))});
      pixels.insert(pixels.end(), {0, 0});  // end of line
      continue;
    }
    if (s.compression == Compression::Rle4) {
      for (int x = 0; x < s.width; x += 2) {
        // An odd width leaves the last run with one pixel: its count is 1 and the low half of the
        // byte is unused.
        const int next = x + 1 < s.width ? s.Index(x + 1, y) : 0;
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x + 1 < s.width ? 2 : 1),
                                     static_cast<std::uint8_t>(s.Index(x, y) << 4 | next)});
      }
      pixels.insert(pixels.end(), {0, 0});
      continue;
    }
    // Rounds the row up to whole 32-bit units: 13 pixels of 24 bits are 312 bits, giving 40 bytes
    // for 39 used.
    Bytes line((static_cast<std::size_t>(s.width) * s.bits + 31) / 32 * 4, 0);
    for (int x = 0; x < s.width; ++x) {
      if (s.bits <= 8) {
        const int bit = x * s.bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 starts at bit 4 and is
        // shifted by 0, into the low half of byte 0. The OR relies on the row starting as zeros.
        line[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(s.Index(x, y) << (8 - s.bits - bit % 8));
      } else {
        const Rgb c = s.Expected(x, y);
        std::uint8_t* p = &line[static_cast<std::size_t>(x) * (s.bits / 8)];
        p[0] = c.b, p[1] = c.g, p[2] = c.r;  // a fourth byte stays 0
      }
    }
    pixels.insert(pixels.end(), line.begin(), line.end());
  }
  if (s.compression != Compression::None) pixels.insert(pixels.end(), {0, 1});  // end of bitmap
  return BitmapFile(s, pixels);
}

// A bitmap file header that claims a size; the decoder must never see it.
Bytes BitmapClaiming(std::int32_t width, std::int32_t height) {
  Bytes b(54, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, 54), Put32(b, 10, 54), Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width)), Put32(b, 22, static_cast<std::uint32_t>(height));
  Put16(b, 26, 1), Put16(b, 28, 24);
  return b;
}

namespace {

// The CRC-32 of PNG chunks (the polynomial 0xEDB88320, bit by bit).
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBigEndian32(Bytes& b, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

void AppendChunk(Bytes& b, const char* type, const Bytes& content) {
  PutBigEndian32(b, static_cast<std::uint32_t>(content.size()));
  // Kept as an offset, since the inserts may move the buffer. The CRC covers the type and the
  // content but not the length before them.
  const std::size_t typeAt = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), content.begin(), content.end());
  PutBigEndian32(b, Crc32(b.data() + typeAt, b.size() - typeAt));
}

Bytes InsertBeforePixelData(const Bytes& png, const Bytes& chunks) {
  std::size_t at = 8;
  // Walks from chunk to chunk, trusting the stored lengths. In a PngClaiming file IHDR starts at 8
  // with 13 bytes of content, so the next step lands on IDAT at 8 + 12 + 13 = 33. Without an IDAT,
  // a well-formed file gets the chunks at its end.
  while (at + 8 <= png.size() && std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                             png.begin() + static_cast<std::ptrdiff_t>(at + 8)) != "IDAT") {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                               std::size_t{png[at + 2]} << 8 | png[at + 3];
    at += 12 + length;
  }
  Bytes result(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
  result.insert(result.end(), chunks.begin(), chunks.end());
  result.insert(result.end(), png.begin() + static_cast<std::ptrdiff_t>(at), png.end());
  return result;
}

Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBigEndian32(header, width);
  PutBigEndian32(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, not interlaced
  AppendChunk(b, "IHDR", header);
  // These bytes unpack to no pixel data and no IEND follows, so the file serves only tests in
  // which decoding fails.
  AppendChunk(b, "IDAT", {0x78, 0x9C, 0x03, 0x00});
  return b;
}

// One 16x16 image: directory, entry, then a BITMAPINFOHEADER and its pixels.
Bytes IconFile() {
  // After the 32-bit pixels comes the one-bit mask: 16 rows of 2 bytes, each padded to 4.
  Bytes b(6 + 16 + 40 + 16 * 16 * 4 + 16 * 4, 0);
  Put16(b, 2, 1), Put16(b, 4, 1);
  b[6] = 16, b[7] = 16;
  Put16(b, 10, 1), Put16(b, 12, 32);
  Put32(b, 14, static_cast<std::uint32_t>(b.size() - 22)), Put32(b, 18, 22);
  // The height is 32 for a 16-pixel icon because it counts the colour rows and the mask rows
  // together.
  Put32(b, 22, 40), Put32(b, 26, 16), Put32(b, 30, 32), Put16(b, 34, 1), Put16(b, 36, 32);
  return b;
}

// A METAHEADER and the end record (size 3 words, function 0).
Bytes WmfFile() {
  Bytes b(18 + 6, 0);
  // Sizes are in 16-bit words: 9 for the 18-byte header, 12 for the whole 24 bytes.
  Put16(b, 0, 1), Put16(b, 2, 9), Put16(b, 4, 0x300), Put32(b, 6, 12);
  Put32(b, 18, 3);
  return b;
}

Bytes PlaceableWmfFile() {
  Bytes b(22, 0);
  Put32(b, 0, 0x9AC6CDD7);
  Put16(b, 10, 100), Put16(b, 12, 80), Put16(b, 14, 1440);
  std::uint32_t sum = 0;
  // The checksum is the XOR of the ten words before it, so it has to come after every other header
  // field. These values give 0x5285.
  for (std::size_t i = 0; i < 20; i += 2) sum ^= static_cast<std::uint32_t>(b[i] | b[i + 1] << 8);
  Put16(b, 20, sum);
  const Bytes body = WmfFile();
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// An ENHMETAHEADER of 88 bytes and the EMR_EOF record of 20.
Bytes EmfFile() {
  Bytes b(108, 0);
  // The total of 108 bytes here and the record count of 2 below must change together with any
  // record added.
  Put32(b, 0, 1), Put32(b, 4, 88), Put32(b, 40, 0x464D4520), Put32(b, 44, 0x10000), Put32(b, 48, 108);
  Put32(b, 52, 2);
  Put32(b, 88, 14), Put32(b, 92, 20);
  return b;
}


// The order of the libjpeg calls matters: input format first, then the defaults derived from it,
// then the options that override them, and only then the start of compression.
std::vector<std::uint8_t> EncodeJpeg(const RasterImage& picture, const JpegOptions& options) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);  // a failure here ends the test program with libjpeg's message
  jpeg_create_compress(&cinfo);
  // Starting from null and 0 makes libjpeg allocate the output and enlarge it as needed; the
  // caller has to free it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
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
  jpeg_set_defaults(&cinfo);
  // CMYK input is stored as CMYK by default; this has libjpeg convert it to YCCK, so both kinds
  // share the same input rows.
  if (options.kind == JpegKind::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  if (options.kind == JpegKind::Colour) {
    // Component 0 is the luma. At 2 x 2, with chroma left at 1 x 1, one chroma sample covers four
    // pixels and an MCU spans 16 x 16.
    cinfo.comp_info[0].h_samp_factor = options.lumaH;
    cinfo.comp_info[0].v_samp_factor = options.lumaV;
  }
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  // The scan script depends on the number of components and the colour space, so both must be
  // settled by now.
  if (options.progressive) jpeg_simple_progression(&cinfo);
  cinfo.restart_interval = static_cast<unsigned>(options.restartInterval);
  cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
  if (options.dotsPerInch > 0) {
    // Unit 1 means dots per inch. The density travels in the JFIF header, which libjpeg writes for
    // the gray and colour kinds but not for CMYK or YCCK.
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(options.dotsPerInch);
  }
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
  // The buffer's address and size are final only after jpeg_finish_compress, and
  // jpeg_destroy_compress leaves the buffer alone, so it is copied here and then freed.
  std::vector<std::uint8_t> jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

std::vector<Rect> PlacesIn(int w, int h) {
  // For 100 x 60 this gives a = 25 and b = 15, the grid square spans 32,16 to 48,32 and the inside
  // rectangle 15,8 to 86,52. Pictures under 6 wide or 3 high make some of the rectangles empty.
  const int a = std::max(1, w / 4), b = std::max(1, h / 4);
  // A 16 x 16 square on the grid of the largest blocks, where a decoder
  // starts the columns and rows it makes: edges of what it makes come closest.
  const int gridX = w / 3 / 16 * 16, gridY = h / 3 / 16 * 16;
  return {
      {gridX, gridY, std::min(w, gridX + 16), std::min(h, gridY + 16)},
      {0, 0, a, b},          {w - a, 0, w, b},         {0, h - b, a, h},         {w - a, h - b, w, h},
      {a, 0, w - a, b},      {a, h - b, w - a, h},     {0, b, a, h - b},         {w - a, b, w, h - b},
      {a / 2 + 3, b / 2 + 1, w - a / 2 - 2, h - b / 2 - 1},
      {w / 2, h / 2, w / 2 + 1, h / 2 + 1}, {0, h / 2, w, h / 2 + 1}, {w / 2, 0, w / 2 + 1, h}, {0, 0, w, h},
  };
}

std::string RegionMismatch(const PictureRegion& region, const RasterImage& whole, Rect area) {
  const auto text = [](Rect r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  // Place and sizes are checked before any row is read, so the pixel loop stays within both images
  // as long as the area lies inside the whole picture.
  if (region.area.left != area.left || region.area.top != area.top || region.area.right != area.right ||
      region.area.bottom != area.bottom) {
    return "area " + text(region.area) + ", not " + text(area);
  }
  if (region.pictureWidth != whole.Width() || region.pictureHeight != whole.Height()) return "picture size";
  const RasterImage& pixels = region.pixels;
  if (pixels.Width() != area.Width() || pixels.Height() != area.Height()) return "pixels' size";
  if (pixels.Depth() != whole.Depth() || pixels.Palette() != whole.Palette()) return "depth or colour table";
  const int bytes = BytesPerPixel(whole.Depth());
  for (int y = 0; y < area.Height(); ++y) {
    const std::uint8_t* want = whole.Row(area.top + y) + static_cast<std::ptrdiff_t>(area.left) * bytes;
    for (int x = 0; x < area.Width(); ++x) {
      // Compared pixel by pixel rather than by row so that the message can name the first one that
      // differs, in the whole picture's coordinates.
      if (std::memcmp(pixels.Row(y) + static_cast<std::ptrdiff_t>(x) * bytes, want + x * bytes,
                      static_cast<std::size_t>(bytes)) != 0) {
        return "pixel " + std::to_string(area.left + x) + ", " + std::to_string(area.top + y) + " of " + text(area);
      }
    }
  }
  return "";
}

Rgb ReferenceDecode::At(int x, int y) const {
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
  // Output size and component count are final only after this call, so the sample buffer is sized
  // from them below.
  jpeg_start_decompress(&cinfo);
  ReferenceDecode result;
  result.width = static_cast<int>(cinfo.output_width);
  result.height = static_cast<int>(cinfo.output_height);
  result.components = cinfo.output_components;
  const std::size_t rowBytes = static_cast<std::size_t>(result.width) * result.components;
  result.samples.resize(rowBytes * result.height);
  // libjpeg advances output_scanline itself as it delivers rows, and each row is decoded straight
  // into its place in samples.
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
  // The order of the draws is part of the picture: changing it gives other images for the same
  // seed.
  for (int i = 0; i < 3; ++i) p[i] = phase(random), f[i] = frequency(random), g[i] = frequency(random);
  RasterImage image = RasterImage::Sized(width, height, PixelDepth::Bits24);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = PixelRow(image, y);
    for (int x = 0; x < width; ++x) {
      for (int i = 0; i < 3; ++i) {
        // The product of sine and cosine stays within -1 to 1, so v lies between 28 and 228 and
        // fits a byte without clamping. Frequencies of 0.05 to 0.4 give waves of about 16 to 126
        // pixels.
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
    // Tested before the stop at 0xDA, so that the first scan's own marker can be found. Beyond it
    // lies coded data that has no segment lengths to follow.
    if (jpeg[at + 1] == code) return at;
    if (jpeg[at + 1] == 0xDA) break;
    // The stored length counts its own two bytes but not the marker: a segment at 2 with length 16
    // leads to 20.
    at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
  }
  return std::string::npos;
}

std::vector<std::uint8_t> ExifBlock(int orientation, bool bigEndian) {
  std::vector<std::uint8_t> block{'E', 'x', 'i', 'f', 0, 0};
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
      block.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  };
  block.push_back(bigEndian ? 'M' : 'I');
  block.push_back(bigEndian ? 'M' : 'I');
  put(42, 2);
  // Offsets count from the byte order letters, not from "Exif": 2 letters, 2 bytes for 42 and
  // these 4 make 8.
  put(8, 4);  // the directory follows the header
  const struct {
    std::uint16_t tag, type;
    std::uint32_t value;  // a short sits first in the value field
  } tags[] = {{0x010F, 2, 0}, {0x0112, 3, static_cast<std::uint32_t>(orientation)}, {0x011A, 5, 0}};
  put(std::size(tags), 2);
  for (const auto& tag : tags) {
    put(tag.tag, 2);
    put(tag.type, 2);
    put(1, 4);
    // A short fills the first two bytes of the four-byte field in either byte order. Orientation 6
    // in big-endian is 00 06 00 00; written as one 4-byte number it would land at the wrong end.
    if (tag.type == 3) {
      put(tag.value, 2);
      put(0, 2);
    } else {
      put(0, 4);
    }
  }
  put(0, 4);  // no next directory
  return block;
}

std::vector<std::uint8_t> WithApp1(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& block) {
  // The length includes its own two bytes and has to fit 16 bits, so a block may have at most
  // 65533 bytes.
  const std::size_t length = block.size() + 2;
  const std::uint8_t segment[] = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  std::vector<std::uint8_t> result(jpeg);
  // Both inserts go to offset 2, so the block is put in first and the segment header then pushes
  // it back.
  result.insert(result.begin() + 2, block.begin(), block.end());
  result.insert(result.begin() + 2, std::begin(segment), std::end(segment));
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mosalith-test-XXXXXX").string();
  // mkdtemp creates the folder and replaces the X's in the string itself, so the name is taken
  // from pattern only afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor;
  // the folder then stays behind.
  std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::string> TempDir::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
    names.push_back(entry.path().lexically_relative(dir_).string());
  }
  // Directory iteration has no set order, so sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string TempDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = Path(name);
  // The stream is a temporary, closed at the end of the statement, so the file can be read as soon
  // as the path is returned. An existing file of that name is replaced.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace mosalith::testing
