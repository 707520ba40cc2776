// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG files made by the tests with libjpeg's compressor, and a reference
// decode through libjpeg's own memory source, to hold the decoder against.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "raster/drawing.h"
#include "raster/picture_region.h"
#include "raster/raster_image.h"

namespace mosalith::testing {

enum class JpegKind { Colour, Gray, Cmyk, Ycck, TwoComponents };

struct JpegOptions {
  JpegKind kind = JpegKind::Colour;
  int quality = 90;
  bool progressive = false;
  int lumaH = 2, lumaV = 2;  // colour files: the luma's sampling factors, chroma's are 1 x 1
  int restartInterval = 0;   // MCUs between restart markers; 0 for none
  bool arithmetic = false;   // arithmetic coding instead of Huffman's
  int dotsPerInch = 0;       // the JFIF density in dots per inch; 0: libjpeg's 1:1 without a unit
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

// Where a region decode can be asked for in a width x height picture: each
// corner, a strip along each edge, a rectangle inside off the block grid and
// a square on it, a single pixel, a one-pixel row and column across it, and
// all of it.
std::vector<Rect> PlacesIn(int width, int height);

// "" when the region is the area of the picture whole holds, byte for byte
// (its size and place, depth, colour table and every pixel); else the first
// difference.
std::string RegionMismatch(const PictureRegion& region, const RasterImage& whole, Rect area);

// A smooth picture with detail in every block (JPEG keeps it well, so
// colours can be compared with a small tolerance), seeded like NoiseImage.
RasterImage PhotoLike(int width, int height, std::uint32_t seed);

// The offset of the first marker with the given code (0xDA for SOS...), or
// npos; the file is walked segment by segment up to the first scan.
std::size_t FindMarker(const std::vector<std::uint8_t>& jpeg, std::uint8_t code);

// An Exif block as cameras write it (the bytes of an APP1 segment after its
// length): "Exif", two zeros, a TIFF header in the given byte order and a
// first image directory of three tags, Orientation (a short of the given
// value) among them.
std::vector<std::uint8_t> ExifBlock(int orientation, bool bigEndian = false);

// The JPEG with an APP1 segment of the given bytes right after its SOI.
std::vector<std::uint8_t> WithApp1(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& block);

// Windows picture files written by hand, byte by byte, little-endian.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);

// Distinct colours, one per palette index, spread over all three channels.
Rgb Colour(int i);

enum class Compression { None = 0, Rle8 = 1, Rle4 = 2 };

struct BitmapLayout {
  int bits;
  int width = 13;  // odd, so rows need padding at every depth
  int height = 5;
  bool topDown = false;
  Compression compression = Compression::None;

  int Colours() const { return bits <= 8 ? 1 << bits : 256; }
  int Index(int x, int y) const { return (x * 7 + y * 3 + x * y) % Colours(); }
  Rgb Expected(int x, int y) const { return Colour(Index(x, y)); }
};

// The file around the given pixel data: file header, BITMAPINFOHEADER and
// the colour table (8 bits or fewer).
std::vector<std::uint8_t> BitmapFile(const BitmapLayout& layout, const std::vector<std::uint8_t>& pixels);
// A whole bitmap file as Windows writes it: rows bottom-up (or top-down)
// padded to 4 bytes, or run-length encoded.
std::vector<std::uint8_t> WriteBitmap(const BitmapLayout& layout);
// Only the headers of a 24-bit bitmap file claiming the given size.
std::vector<std::uint8_t> BitmapClaiming(std::int32_t width, std::int32_t height);

// A PNG file of its signature, a header claiming an 8-bit RGB picture of
// the given size and the start of a pixel data chunk.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height);

// Appends a PNG chunk of that type (four letters) with its length and CRC.
void AppendChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& content);
// The PNG with the chunks (whole, as AppendChunk makes them) put before its
// first pixel data chunk.
std::vector<std::uint8_t> InsertBeforePixelData(const std::vector<std::uint8_t>& png,
                                                const std::vector<std::uint8_t>& chunks);

// An icon file with one 16x16 image.
std::vector<std::uint8_t> IconFile();
// A Windows metafile of just its header and end record; with the placeable
// header in front; an enhanced metafile of its header and end record.
std::vector<std::uint8_t> WmfFile();
std::vector<std::uint8_t> PlaceableWmfFile();
std::vector<std::uint8_t> EmfFile();

// A fresh folder for one test's files, removed with the object.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& Folder() const { return dir_; }
  // Every file and folder in it, named relative to it, sorted.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path dir_;
};

}  // namespace mosalith::testing
