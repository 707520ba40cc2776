// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "bitmap_header.h"
#include "bitmap_stream.h"
#include "picture_limits.h"
#include "picture_sources.h"

// The reader's rules, for sound and damaged files alike:
// - Headers: one reading (ReadBitmapHeader) for the 12-byte header (unsigned
//   16-bit sizes, 3-byte colours) and the 16, 40, 52, 56, 64, 108 and
//   124-byte ones (signed 32-bit sizes, a negative height stores the rows top
//   down); any other size, a depth other than 1, 4, 8, 16, 24, 32, a plane
//   count other than 1 or a compression the depth does not allow is not valid.
// - Bit fields: the masks of a 52-byte or longer header (not the 64-byte
//   OS/2 one), else the three after the header; a 32-bit wide mask is not
//   valid. A channel narrower than 8 bits is widened by repeating its bits
//   (5 bits 11111 give 255), a wider one keeps its top 8 bits. Without bit
//   fields 16 bits are 5-5-5 and 32 bits 8-8-8.
// - Colour table: the header's count of colours, else 2 to the depth, 1 to
//   256 entries, with data after it. An index past the table gives black.
//   1-bit files whose colour 0 is the darker are kept with the two swapped.
// - Pixel data offset: followed when it points past the headers, masks and
//   colour table; one that points into them (0 included, as some writers
//   leave it) means the pixels follow right after them.
// - Data that end early: rows not reached are colour 0; the cut row keeps
//   what it got at 1 and 8 bits only, the rest of it colour 0.
// - Run-length data: pixels no run sets are colour 0; a run is clipped only
//   where it would pass the end of the bottom row's pixels, and a clipped
//   absolute run still passes over all its bytes and padding, so the next
//   code is read in step; a missing count or value byte repeats what was
//   read before; a delta that leaves the picture stops at its edge; 8-bit
//   data that end inside an absolute run are not valid.

namespace mosalith {
namespace {

using bitmap::ByteStream;

constexpr std::int64_t kFileHeaderBytes = 14;
constexpr int kCoreHeader = 12;  // OS/2 1.x: 3-byte colours
constexpr std::int64_t kLargestHeader = 124;
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

[[noreturn]] void NotValid() { throw PictureError(PictureFailure::BitmapNotValid, "Bitmap image is not valid"); }

std::uint32_t Le32(std::span<const std::uint8_t> bytes) {
  return bytes[0] | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
}

bool Indexed(const BitmapHeader& h) { return h.bitsPerPixel <= 8; }

void CheckHeader(const BitmapHeader& h) {
  const int bits = h.bitsPerPixel;
  const std::uint32_t compression = h.compression;
  const bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  const bool knownCompression = compression == kRgb || (bits == 4 && compression == kRle4) ||
                                (bits == 8 && compression == kRle8) ||
                                ((bits == 16 || bits == 32) && compression == kBitFields);
  if (!knownBits || h.planes != 1 || !knownCompression) NotValid();
  if (h.width <= 0 || h.height == 0) NotValid();
}

// One colour channel of a 16- or 32-bit pixel: the bits of its mask, widened
// to 8 bits by repeating them (5 bits 11111 give 255) or cut to the top 8.
class Channel {
 public:
  explicit Channel(std::uint32_t mask) : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)) {
    bits_ = std::bit_width(mask >> shift_);
    for (unsigned v = 0; v < widened_.size(); ++v) widened_[v] = Widen(v);
  }
  std::uint8_t operator()(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel & mask_) >> shift_;
    return bits_ <= 8 ? widened_[v] : static_cast<std::uint8_t>(v >> (bits_ - 8));
  }

 private:
  std::uint8_t Widen(unsigned v) const {
    if (bits_ == 0 || bits_ > 8) return 0;
    unsigned repeated = 0;
    int filled = 0;
    for (; filled < 8; filled += bits_) repeated = repeated << bits_ | v;
    return static_cast<std::uint8_t>(repeated >> (filled - 8));
  }

  std::uint32_t mask_;
  int shift_;
  int bits_ = 0;
  std::array<std::uint8_t, 256> widened_{};
};

struct ChannelMasks {
  std::uint32_t red, green, blue;
};

// Reads what lies between the info header and the pixels: the masks of a
// bit-field file, the colour table of an indexed one.
class BitmapFile {
 public:
  BitmapFile(ByteStream& stream, const BitmapHeader& header) : stream_(stream), h_(header) {}

  // Past the headers, where the masks or the colour table begin; there must
  // be data after the header.
  void Begin() {
    stream_.Seek(static_cast<std::int64_t>(h_.end));
    if (stream_.AtEnd()) NotValid();
    stream_.Seek(kFileHeaderBytes + h_.headerBytes);
  }

  ChannelMasks ReadMasks() {
    const bool bitFields = h_.compression == kBitFields;
    std::array<std::uint32_t, 4> masks = h_.masks;
    if (!h_.masksInHeader && bitFields) {
      for (std::size_t i = 0; i < 3; ++i) masks[i] = ReadMask();
    }
    if (bitFields) {
      for (std::uint32_t mask : masks) {
        if (mask == 0xFFFFFFFFu) NotValid();  // the reader could not scale a full 32-bit channel
      }
      return {masks[0], masks[1], masks[2]};
    }
    if (h_.bitsPerPixel == 16) return {0x7C00, 0x03E0, 0x001F};
    return {0xFF0000, 0xFF00, 0xFF};
  }

  std::vector<Rgb> ReadColourTable() {
    const std::int64_t count = h_.coloursUsed != 0 ? std::int64_t{h_.coloursUsed} : std::int64_t{1} << h_.bitsPerPixel;
    if (count < 1 || count > 256) NotValid();
    const std::size_t entryBytes = h_.headerBytes == kCoreHeader ? 3 : 4;
    std::vector<Rgb> colours;
    for (std::int64_t i = 0; i < count; ++i) {
      const std::span<const std::uint8_t> entry = stream_.Take(entryBytes);
      if (entry.size() != entryBytes || stream_.AtEnd()) NotValid();  // the pixels must follow
      colours.push_back(Rgb{entry[2], entry[1], entry[0]});
    }
    return colours;
  }

  // To the pixels, when the file's offset points ahead.
  ByteStream& Pixels() {
    if (h_.dataOffset > stream_.Position()) {
      stream_.Seek(h_.dataOffset);
    }
    return stream_;
  }

 private:
  std::uint32_t ReadMask() {
    const std::span<const std::uint8_t> bytes = stream_.Take(4);
    if (bytes.size() != 4) NotValid();
    return Le32(bytes);
  }

  ByteStream& stream_;
  const BitmapHeader& h_;
};

// Whole rows, bottom row first unless the file says top-down. Rows the data
// do not reach stay colour 0; the row cut off by the end of the data keeps
// what it got only at 1 and 8 bits, as before.
class RowReader {
 public:
  RowReader(ByteStream& stream, const BitmapHeader& h, RasterImage& image)
      : stream_(stream), h_(h), image_(image), bytes_(RowBytes(h)) {}

  // unset: the byte of pixels the data do not reach.
  template <typename DecodeRow>
  void ForEachRow(DecodeRow decodeRow, std::uint8_t unset = 0) {
    ForEachRun(
        [&](std::span<const std::uint8_t> rows, int k) {
          for (std::size_t i = 0; i < rows.size() / bytes_; ++i) {
            decodeRow(rows.subspan(i * bytes_, bytes_), Target(k + static_cast<int>(i)));
          }
        },
        unset);
  }

  // Rows stored as the picture keeps them, width x pixelBytes bytes each:
  // where the picture's rows follow one another as the file's do, padding
  // and all, whole runs of rows are copied at once.
  void CopyRows(std::size_t pixelBytes) {
    const std::size_t used = static_cast<std::size_t>(image_.Width()) * pixelBytes;
    const bool asStored = image_.Height() >= 2 && Target(1) == Target(0) + bytes_;
    if (!asStored) {
      ForEachRow([&](std::span<const std::uint8_t> in, std::uint8_t* out) { std::memcpy(out, in.data(), used); });
      return;
    }
    ForEachRun([&](std::span<const std::uint8_t> rows, int k) { std::memcpy(Target(k), rows.data(), rows.size()); }, 0);
  }

 private:
  // decodeRun(rows, k): whole rows, the first of them the k-th of the file.
  // Rows are taken a window's worth at a time: a narrow picture's rows are a
  // few bytes each.
  template <typename DecodeRun>
  void ForEachRun(DecodeRun decodeRun, std::uint8_t unset) {
    const int height = image_.Height();
    const std::size_t batch = std::max<std::size_t>(1, kPictureReadWindowBytes / bytes_);
    int k = 0;
    while (k < height) {
      const std::size_t wanted = std::min(batch, static_cast<std::size_t>(height - k));
      const std::span<const std::uint8_t> rows = stream_.Take(wanted * bytes_);
      const std::size_t whole = rows.size() / bytes_;
      if (whole > 0) decodeRun(rows.first(whole * bytes_), k);
      k += static_cast<int>(whole);
      if (whole == wanted) continue;
      if (h_.bitsPerPixel == 1 || h_.bitsPerPixel == 8) {
        std::vector<std::uint8_t> partial(rows.begin() + static_cast<std::ptrdiff_t>(whole * bytes_), rows.end());
        partial.resize(bytes_, 0);
        decodeRun(std::span<const std::uint8_t>(partial), k++);
      }
      break;
    }
    for (; k < height; ++k) std::memset(Target(k), unset, static_cast<std::size_t>(image_.Stride()));
  }

  static std::size_t RowBytes(const BitmapHeader& h) {
    return static_cast<std::size_t>((h.width * h.bitsPerPixel + 31) / 32 * 4);
  }
  std::uint8_t* Target(int k) { return image_.Row(h_.topDown ? k : image_.Height() - 1 - k); }

  ByteStream& stream_;
  const BitmapHeader& h_;
  RasterImage& image_;
  std::size_t bytes_;
};

void DecodeIndexedRows(RowReader& rows, int bits, int width, std::uint8_t flip) {
  rows.ForEachRow([&](std::span<const std::uint8_t> in, std::uint8_t* out) {
    switch (bits) {
      case 1:
        for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>(((in[x >> 3] >> (7 - (x & 7))) & 1) ^ flip);
        break;
      case 4:
        for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>(x & 1 ? in[x >> 1] & 0x0F : in[x >> 1] >> 4);
        break;
      default: std::memcpy(out, in.data(), static_cast<std::size_t>(width)); break;
    }
  }, flip);
}

void DecodeTrueColourRows(RowReader& rows, const BitmapHeader& h, ChannelMasks masks, int outBytes) {
  const int inBytes = h.bitsPerPixel / 8;
  const int width = static_cast<int>(h.width);
  if (h.bitsPerPixel == 24 && h.compression == kRgb && outBytes == 3) {
    rows.CopyRows(3);  // stored as the picture stores it: blue, green, red
    return;
  }
  const Channel red(masks.red), green(masks.green), blue(masks.blue);
  rows.ForEachRow([&](std::span<const std::uint8_t> in, std::uint8_t* out) {
    const std::uint8_t* p = in.data();
    for (int x = 0; x < width; ++x, p += inBytes, out += outBytes) {
      std::uint32_t pixel = p[0] | std::uint32_t{p[1]} << 8;
      if (inBytes > 2) pixel |= std::uint32_t{p[2]} << 16;
      if (inBytes > 3) pixel |= std::uint32_t{p[3]} << 24;
      out[0] = blue(pixel);
      out[1] = green(pixel);
      out[2] = red(pixel);
      if (outBytes == 4) out[3] = 0;
    }
  });
}

// Two-colour files whose colour 0 is the darker are stored with the two
// swapped (pixel 0 the lighter colour), as the toolkit reader kept them.
bool SwapsTwoColours(const std::vector<Rgb>& colours) {
  const auto gray = [](Rgb c) { return (c.r * 11 + c.g * 16 + c.b * 5) / 32; };
  return colours.size() == 2 && gray(colours[0]) < gray(colours[1]);
}

// A 1-bit picture has two colours: a shorter table gets white as colour 1,
// a longer one is cut to two.
std::vector<Rgb> TwoColourTable(const std::vector<Rgb>& colours, bool swap) {
  const Rgb first = colours[0], second = colours.size() > 1 ? colours[1] : clWhite;
  return swap ? std::vector<Rgb>{second, first} : std::vector<Rgb>{first, second};
}

RasterImage NewPicture(PixelDepth depth, int width, int height) {
  CheckLoadMemory(width, height, RowStride(depth, width) * height);
  RasterImage image;
  SetPixelDepth(image, depth);
  image.Recreate(width, height);
  return image;
}

RasterImage DecodeIndexed(BitmapFile& file, const BitmapHeader& h, int width, int height) {
  std::vector<Rgb> colours = file.ReadColourTable();
  RasterImage image = NewPicture(PixelDepth::Indexed8, width, height);
  ByteStream& stream = file.Pixels();
  if (h.compression == kRle8 || h.compression == kRle4) {
    // Pixels the runs skip are colour 0; rows may lie anywhere in memory.
    for (int y = 0; y < height; ++y) std::memset(image.Row(y), 0, static_cast<std::size_t>(image.Stride()));
    bitmap::RunCanvas canvas(image, h.topDown);
    if (h.compression == kRle4) {
      bitmap::DecodeRunLength4(stream, canvas, width, height);
    } else if (!bitmap::DecodeRunLength8(stream, canvas, width, height)) {
      NotValid();
    }
  } else {
    const bool swap = h.bitsPerPixel == 1 && SwapsTwoColours(colours);
    if (h.bitsPerPixel == 1) colours = TwoColourTable(colours, swap);
    RowReader rows(stream, h, image);
    DecodeIndexedRows(rows, h.bitsPerPixel, width, swap ? 1 : 0);
  }
  image.SetPalette(std::move(colours));
  return image;
}

RasterImage Decode(ByteStream& stream) {
  // The headers are read from a copy of the file's first bytes: no header is
  // longer than the largest info header.
  const std::span<const std::uint8_t> first = stream.Take(kFileHeaderBytes + kLargestHeader);
  const BitmapHeader h = ReadBitmapHeader(std::vector<std::uint8_t>(first.begin(), first.end()));
  CheckHeader(h);
  const int width = static_cast<int>(h.width), height = static_cast<int>(h.height);
  BitmapFile file(stream, h);
  file.Begin();
  if (Indexed(h)) return DecodeIndexed(file, h, width, height);
  const ChannelMasks masks = file.ReadMasks();
  const PixelDepth depth = h.bitsPerPixel == 32 ? PixelDepth::Bits32 : PixelDepth::Bits24;
  RasterImage image = NewPicture(depth, width, height);
  RowReader rows(file.Pixels(), h, image);
  DecodeTrueColourRows(rows, h, masks, BytesPerPixel(depth));
  return image;
}

}  // namespace

RasterImage DecodeBitmap(std::span<const std::uint8_t> data) {
  ByteStream stream(data);
  return Decode(stream);
}

RasterImage DecodeBitmap(const PictureFileReader& file) {
  ByteStream stream(file);
  return Decode(stream);
}

}  // namespace mosalith
