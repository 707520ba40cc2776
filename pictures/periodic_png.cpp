// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodic_png.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "deflate_segment.h"
#include "png_chunk.h"
#include "png_row_deflater.h"
#include "raster/drawing.h"

namespace mosalith {
namespace {

// The zlib stream's header: 32 KiB window, the default level's flag.
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x9C};
// An empty final block with fixed codes: it ends the stream.
constexpr std::uint8_t kFinalBlock[2] = {0x03, 0x00};
// The stream goes out in pieces of this size: in a PNG each is an IDAT chunk.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

constexpr std::size_t kPixelBytes = 3;

std::size_t Bytes(int pixels) { return kPixelBytes * static_cast<std::size_t>(pixels); }

// The unit's rows as blue, green, red bytes, whatever its depth.
class UnitRows {
 public:
  explicit UnitRows(const RasterImage& unit) : unit_(unit) {
    if (unit.Depth() != PixelDepth::Bits24) converted_ = RasterImage::Sized(unit.Width(), 1, PixelDepth::Bits24);
  }

  int Width() const { return unit_.Width(); }
  int Height() const { return unit_.Height(); }

  const std::uint8_t* Bgr(int r) {
    if (unit_.Depth() == PixelDepth::Bits24) return PixelRow(unit_, r);
    // Other depths are converted one row at a time by the raster layer.
    CopyArea(converted_, Rect{0, 0, Width(), 1}, unit_, Rect{0, r, Width(), r + 1});
    return PixelRow(converted_, 0);
  }

 private:
  const RasterImage& unit_;
  RasterImage converted_;
};

void RepeatBytes(const std::uint8_t* period, std::size_t periodBytes, std::uint8_t* out, std::size_t size) {
  std::memcpy(out, period, std::min(periodBytes, size));
  ExtendPeriodically(out, periodBytes, size);
}

class UnitRowHeads final : public RowHeads {
 public:
  UnitRowHeads(const RasterImage& unit, int pixels)
      : unit_(unit), rows_(unit), pixels_(pixels), pixelBytes_(DirectPixelBytes(unit.Depth())) {}

  void Read(int unitRow, std::uint8_t* rgb) override {
    const std::uint8_t* bgr = pixelBytes_ > 0 ? PixelRow(unit_, unitRow) : rows_.Bgr(unitRow);
    const std::size_t step = pixelBytes_ > 0 ? pixelBytes_ : kPixelBytes;
    for (int x = 0; x < pixels_; ++x) {
      const std::uint8_t* pixel = bgr + step * static_cast<std::size_t>(x % unit_.Width());
      rgb[Bytes(x)] = pixel[2];
      rgb[Bytes(x) + 1] = pixel[1];
      rgb[Bytes(x) + 2] = pixel[0];
    }
  }

 private:
  // Depths whose pixels are blue, green, red bytes (and one more), read as
  // they are; 0 for those the raster layer converts.
  static std::size_t DirectPixelBytes(PixelDepth depth) {
    if (depth == PixelDepth::Bits24) return 3;
    return depth == PixelDepth::Device || depth == PixelDepth::Bits32 ? 4 : 0;
  }

  const RasterImage& unit_;
  UnitRows rows_;
  int pixels_;
  std::size_t pixelBytes_;
};

class StreamedRowHeads final : public RowHeads {
 public:
  StreamedRowHeads(const PictureRowSource& rows, int width) : rows_(rows), width_(width) {}

  void Read(int row, std::uint8_t* rgb) override {
    rows_(row, rgb);
    for (std::size_t i = 0; i < Bytes(width_); i += kPixelBytes) std::swap(rgb[i], rgb[i + 2]);
  }

 private:
  const PictureRowSource& rows_;
  int width_;
};

// The zlib stream cut into pieces of at most kPieceBytes.
class ZlibPieces {
 public:
  explicit ZlibPieces(const ByteSink& write) : write_(write) { Add(kZlibHeader, sizeof kZlibHeader); }

  void Add(const DeflatedRows& rows) {
    for (const DeflateSegment& segment : rows) {
      Add(segment.bytes.data(), segment.bytes.size());
      adler_ = CombineAdler32(adler_, segment.adler, segment.length);
    }
  }

  // Ends the stream: a final block and the checksum of all data.
  void Finish() {
    Add(kFinalBlock, sizeof kFinalBlock);
    std::uint8_t adler[4];
    PutBe32(adler, adler_);
    Add(adler, sizeof adler);
    Flush();
  }

 private:
  void Add(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const std::size_t piece = std::min(size, kPieceBytes - filled_);
      std::memcpy(buffer_.get() + filled_, data, piece);
      filled_ += piece;
      data += piece;
      size -= piece;
      if (filled_ == kPieceBytes) Flush();
    }
  }

  void Flush() {
    if (filled_ > 0) write_(buffer_.get(), filled_);
    filled_ = 0;
  }

  const ByteSink& write_;
  std::unique_ptr<std::uint8_t[]> buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kPieceBytes);
  std::size_t filled_ = 0;
  std::uint32_t adler_ = 1;
};

// The picture's row 0 has no row above; from row 1 on the filtered rows
// repeat with the unit's height h: row y is unit row y mod h under unit row
// (y - 1) mod h. Rows 1 .. height - 1 are thus n whole periods P and a first
// part of P. P is deflated once, in two parts cut where that first part
// ends, so the stream is row 0's segments, both parts n times, and the first.
struct PeriodCount {
  int periods;
  int rest;
  int rowsNeeded;  // the rows of the period that are deflated
  PeriodCount(int unitHeight, int height)
      : periods((height - 1) / unitHeight),
        rest((height - 1) % unitHeight),
        rowsNeeded(periods > 0 ? unitHeight : rest) {}
};

void DeflatePeriodicRows(RowHeads& heads, int unitWidth, int unitHeight, int width, int height, const ByteSink& pieces,
                         ProgressCounter& progress) {
  const auto [periods, rest, rowsNeeded] = PeriodCount(unitHeight, height);
  std::vector<int> cuts{0, rest, rowsNeeded};  // rest <= rowsNeeded
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  RowDeflater deflater(heads, unitWidth, width);
  const DeflatedRows firstRow = deflater.FirstRow(progress);
  std::vector<DeflatedRows> parts;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    parts.push_back(deflater.PeriodRows(cuts[i], cuts[i + 1], unitHeight, progress));
  }

  ZlibPieces stream(pieces);
  stream.Add(firstRow);
  progress.Advance();
  for (int p = 0; p < periods; ++p) {
    for (const DeflatedRows& part : parts) stream.Add(part);
    progress.Advance(unitHeight);
  }
  for (std::size_t i = 0; cuts[i] < rest; ++i) stream.Add(parts[i]);
  progress.Advance(rest);
  stream.Finish();
}

void EncodePeriodicPng(RowHeads& heads, int unitWidth, int unitHeight, int width, int height, int dotsPerInch,
                       const ByteSink& write, ProgressCounter& progress) {
  // Every PNG this program writes starts here: the place for chunks that
  // must come before the pixels.
  WritePngHeader(write, width, height);
  WritePngResolution(write, dotsPerInch);
  DeflatePeriodicRows(heads, unitWidth, unitHeight, width, height,
                      [&](const std::uint8_t* data, std::size_t size) { WritePngChunk(write, "IDAT", data, size); },
                      progress);
  WritePngChunk(write, "IEND", nullptr, 0);
}

}  // namespace

PictureRowSource RepeatedRows(const RasterImage& unit, int width) {
  auto rows = std::make_shared<UnitRows>(unit);
  const std::size_t unitBytes = Bytes(unit.Width());
  const std::size_t rowBytes = Bytes(width);
  return [rows, unitBytes, rowBytes](int y, std::uint8_t* bgr) {
    RepeatBytes(rows->Bgr(y % rows->Height()), unitBytes, bgr, rowBytes);
  };
}

std::int64_t RepeatedPngSteps(const RasterImage& unit, int height) {
  return 1 + std::int64_t{PeriodCount(unit.Height(), height).rowsNeeded} + height;
}

void EncodeRepeatedPng(const RasterImage& unit, int width, int height, int dotsPerInch, const ByteSink& write,
                       ProgressCounter& progress) {
  UnitRowHeads heads(unit, std::min(width, unit.Width() + 1));
  EncodePeriodicPng(heads, unit.Width(), unit.Height(), width, height, dotsPerInch, write, progress);
}

void DeflateUnitRows(const RasterImage& unit, const ByteSink& write, ProgressCounter& progress) {
  UnitRowHeads heads(unit, unit.Width());
  DeflatePeriodicRows(heads, unit.Width(), unit.Height(), unit.Width(), unit.Height(), write, progress);
}

void EncodePng(int width, int height, const PictureRowSource& rows, int dotsPerInch, const ByteSink& write) {
  // A picture that repeats nothing: its own unit, deflated row by row.
  StreamedRowHeads heads(rows, width);
  const WriteProgress noReport;
  ProgressCounter progress(noReport, 0);
  EncodePeriodicPng(heads, width, height, width, height, dotsPerInch, write, progress);
}

}  // namespace mosalith
