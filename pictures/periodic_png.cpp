#include "periodic_png.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "png_chunk.h"
#include "raster/drawing.h"

namespace mosalith {
namespace {

// zlib's default level: the distinct rows are compressed once however often
// they repeat, so a large picture of a small unit is still written faster
// than libvips writes it at its fastest usual setting, for a file smaller
// than libvips' default one (bench/compare_vips.sh).
constexpr int kDeflateLevel = 6;
// The zlib stream's header: 32 KiB window, the default level's flag.
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x9C};
// An empty final block with fixed codes: it ends the stream.
constexpr std::uint8_t kFinalBlock[2] = {0x03, 0x00};
constexpr std::size_t kIdatBytes = std::size_t{1} << 20;
// The filter choice is tried on blocks of this many bytes of consecutive
// rows (so that matches with the rows above count), this many bytes in all.
constexpr std::size_t kTrialBlockBytes = std::size_t{64} << 10;
constexpr std::size_t kTrialBytes = std::size_t{1} << 20;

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

// Repeats out's first periodBytes bytes up to size bytes; each copy doubles
// what is done, so a wide row takes a few memcpy calls.
void ExtendPeriodically(std::uint8_t* out, std::size_t periodBytes, std::size_t size) {
  std::size_t done = std::min(periodBytes, size);
  while (done < size) {
    const std::size_t step = std::min(done, size - done);
    std::memcpy(out + done, out, step);
    done += step;
  }
}

void RepeatBytes(const std::uint8_t* period, std::size_t periodBytes, std::uint8_t* out, std::size_t size) {
  std::memcpy(out, period, std::min(periodBytes, size));
  ExtendPeriodically(out, periodBytes, size);
}

int PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

enum FilterType : std::uint8_t { kNone, kSub, kUp, kAverage, kPaeth, kFilterTypes };

// One filter over size bytes of red, green, blue; above is the row above
// (all 0 for the first row). The first pixel has 0 on its left.
template <typename Predict>
void FilterBytes(const std::uint8_t* raw, const std::uint8_t* above, std::size_t size, std::uint8_t* out,
                 Predict predict) {
  for (std::size_t i = 0; i < std::min<std::size_t>(3, size); ++i) {
    out[i] = static_cast<std::uint8_t>(raw[i] - predict(0, above[i], 0));
  }
  for (std::size_t i = 3; i < size; ++i) {
    out[i] = static_cast<std::uint8_t>(raw[i] - predict(raw[i - 3], above[i], above[i - 3]));
  }
}

void ApplyFilter(FilterType type, const std::uint8_t* raw, const std::uint8_t* above, std::size_t size,
                 std::uint8_t* out) {
  switch (type) {
    case kNone: std::memcpy(out, raw, size); break;
    case kSub: FilterBytes(raw, above, size, out, [](int a, int, int) { return a; }); break;
    case kUp: FilterBytes(raw, above, size, out, [](int, int b, int) { return b; }); break;
    case kAverage: FilterBytes(raw, above, size, out, [](int a, int b, int) { return (a + b) / 2; }); break;
    case kPaeth: FilterBytes(raw, above, size, out, PaethPredictor); break;
    case kFilterTypes: break;
  }
}

// The usual heuristic: the filter whose bytes, read as signed, are smallest.
std::size_t FilterCost(const std::uint8_t* filtered, std::size_t size) {
  std::size_t cost = 0;
  for (std::size_t i = 0; i < size; ++i) {
    cost += static_cast<std::size_t>(std::abs(static_cast<std::int8_t>(filtered[i])));
  }
  return cost;
}

// How the rows are filtered: each with the filter the usual heuristic
// picks, or all with none (better for pictures with few colours or flat
// areas, whose exact repeats the filters would hide).
enum class FilterChoice { PerRow, None };

// Filtered PNG rows of the repeated picture. Every filter looks at most one
// pixel to the left, so a row's filtered bytes repeat with the unit's width
// from the second pixel on: only the first unit width plus one pixel is
// filtered (the row's head), the rest copied.
class RowFilter {
 public:
  RowFilter(UnitRows& rows, int width, FilterChoice choice)
      : rows_(rows),
        choice_(choice),
        filteredPixels_(std::min(width, rows.Width() + 1)),
        raw_(Bytes(filteredPixels_)),
        above_(Bytes(filteredPixels_)),
        out_(1 + Bytes(width)) {
    for (auto& candidate : candidates_) candidate.resize(Bytes(filteredPixels_));
  }

  std::size_t RowBytes() const { return out_.size(); }
  std::size_t HeadBytes() const { return 1 + raw_.size(); }

  // The filtered row of unit row r under unit row rowAbove (nothing: the
  // picture's first row), filter type byte first.
  const std::uint8_t* Filter(int r, std::optional<int> rowAbove) {
    FilterHead(r, rowAbove);
    if (HeadBytes() < RowBytes()) {
      // From the second pixel on the bytes repeat with the unit's width.
      ExtendPeriodically(out_.data() + 1 + 3, Bytes(rows_.Width()), out_.size() - 1 - 3);
    }
    return out_.data();
  }

  // The same row's first HeadBytes() bytes alone.
  const std::uint8_t* FilterHead(int r, std::optional<int> rowAbove) {
    ReadRgb(r, raw_.data());
    if (choice_ == FilterChoice::None) {
      out_[0] = kNone;
      std::memcpy(out_.data() + 1, raw_.data(), raw_.size());
      return out_.data();
    }
    if (rowAbove) {
      ReadRgb(*rowAbove, above_.data());
    } else {
      std::fill(above_.begin(), above_.end(), std::uint8_t{0});
    }
    const std::size_t size = raw_.size();
    std::size_t bestCost = SIZE_MAX;
    for (int type = kNone; type < kFilterTypes; ++type) {
      ApplyFilter(static_cast<FilterType>(type), raw_.data(), above_.data(), size, candidates_[type].data());
      const std::size_t cost = FilterCost(candidates_[type].data(), size);
      if (cost < bestCost) {
        bestCost = cost;
        out_[0] = static_cast<std::uint8_t>(type);
      }
    }
    std::memcpy(out_.data() + 1, candidates_[out_[0]].data(), size);
    return out_.data();
  }

 private:
  static std::size_t Bytes(int pixels) { return std::size_t{3} * static_cast<std::size_t>(pixels); }

  // The first filteredPixels_ pixels of the picture's row, red, green, blue.
  void ReadRgb(int r, std::uint8_t* rgb) {
    const std::uint8_t* bgr = rows_.Bgr(r);
    const int unitWidth = rows_.Width();
    for (int x = 0; x < filteredPixels_; ++x) {
      const std::uint8_t* pixel = bgr + 3 * static_cast<std::size_t>(x % unitWidth);
      rgb[3 * x] = pixel[2];
      rgb[3 * x + 1] = pixel[1];
      rgb[3 * x + 2] = pixel[0];
    }
  }

  UnitRows& rows_;
  FilterChoice choice_;
  int filteredPixels_;
  std::vector<std::uint8_t> raw_, above_, out_;
  std::array<std::vector<std::uint8_t>, kFilterTypes> candidates_;
};

// A piece of the zlib stream's deflate data that refers to nothing outside
// it and ends on a byte boundary without a final block, so that pieces can
// be laid one after another and repeated.
struct Segment {
  std::vector<std::uint8_t> bytes;
  std::uint32_t adler = 1;  // of the uncompressed bytes
  std::uint64_t length = 0;
};

class SegmentCompressor {
 public:
  SegmentCompressor() {
    if (deflateInit2(&stream_, kDeflateLevel, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw PngEncodingError("out of memory");
    }
  }
  SegmentCompressor(const SegmentCompressor&) = delete;
  SegmentCompressor& operator=(const SegmentCompressor&) = delete;
  ~SegmentCompressor() { deflateEnd(&stream_); }

  void Begin(Segment& segment) {
    // A fresh start: no match may reach back into the previous segment.
    if (deflateReset(&stream_) != Z_OK) throw PngEncodingError("the compressor failed");
    segment_ = &segment;
    segment_->bytes.clear();
    used_ = 0;
    segment_->adler = 1;
    segment_->length = 0;
  }

  void Add(const std::uint8_t* data, std::size_t size) {
    segment_->adler = libdeflate_adler32(segment_->adler, data, size);
    segment_->length += size;
    Deflate(data, size, Z_NO_FLUSH);
  }

  // A sync flush ends the data with an empty stored block: byte-aligned,
  // not final.
  void End() {
    Deflate(nullptr, 0, Z_SYNC_FLUSH);
    segment_->bytes.resize(used_);
  }

 private:
  void Deflate(const std::uint8_t* data, std::size_t size, int flush) {
    std::vector<std::uint8_t>& out = segment_->bytes;
    while (true) {
      const std::size_t piece = std::min<std::size_t>(size, std::size_t{1} << 30);
      stream_.next_in = const_cast<std::uint8_t*>(data);  // zlib's interface lacks const
      stream_.avail_in = static_cast<uInt>(piece);
      do {
        // The buffer grows by doubling; End() cuts it to what was written.
        if (out.size() - used_ < kMinimumRoom) out.resize(std::max(2 * out.size(), used_ + kMinimumRoom));
        stream_.next_out = out.data() + used_;
        stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - used_, std::size_t{1} << 30));
        const int result = deflate(&stream_, size > piece ? Z_NO_FLUSH : flush);
        used_ = static_cast<std::size_t>(stream_.next_out - out.data());
        if (result != Z_OK && result != Z_BUF_ERROR) throw PngEncodingError("the compressor failed");
      } while (stream_.avail_in > 0 || stream_.avail_out == 0);
      data += piece;
      size -= piece;
      if (size == 0) return;
    }
  }

  static constexpr std::size_t kMinimumRoom = std::size_t{64} << 10;

  z_stream stream_{};
  Segment* segment_ = nullptr;
  std::size_t used_ = 0;
};

// The zlib stream cut into IDAT chunks of at most kIdatBytes.
class IdatWriter {
 public:
  explicit IdatWriter(const ByteSink& write) : write_(write) {}

  void Add(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const std::size_t piece = std::min(size, kIdatBytes - filled_);
      std::memcpy(buffer_.get() + filled_, data, piece);
      filled_ += piece;
      data += piece;
      size -= piece;
      if (filled_ == kIdatBytes) Flush();
    }
  }

  void Add(const Segment& segment) {
    if (segment.length == 0) return;
    Add(segment.bytes.data(), segment.bytes.size());
    adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, segment.adler, static_cast<z_off_t>(segment.length)));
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
  void Flush() {
    if (filled_ > 0) WritePngChunk(write_, "IDAT", buffer_.get(), filled_);
    filled_ = 0;
  }

  const ByteSink& write_;
  std::unique_ptr<std::uint8_t[]> buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kIdatBytes);
  std::size_t filled_ = 0;
  std::uint32_t adler_ = 1;
};

struct FastDeflate {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  FastDeflate() {
    if (compressor == nullptr) throw PngEncodingError("out of memory");
  }
  FastDeflate(const FastDeflate&) = delete;
  FastDeflate& operator=(const FastDeflate&) = delete;
  ~FastDeflate() { libdeflate_free_compressor(compressor); }
};

// What libdeflate's fastest level makes of the filtered rows' heads (the
// part that is not a repeat), in blocks of consecutive rows spread over the
// period, at most about kTrialBytes in all.
std::size_t TrialSize(RowFilter& filter, int unitHeight) {
  const FastDeflate trial;
  const auto height = static_cast<std::size_t>(unitHeight);
  const std::size_t head = filter.HeadBytes();
  const std::size_t blockRows = std::clamp<std::size_t>(kTrialBlockBytes / head, 1, height);
  const std::size_t blocks = std::clamp<std::size_t>(kTrialBytes / (head * blockRows), 1, height / blockRows);
  std::vector<std::uint8_t> block, out;
  std::size_t size = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    block.clear();
    const auto first = static_cast<int>(height * b / blocks);
    for (int j = first; j < first + static_cast<int>(blockRows); ++j) {
      const std::uint8_t* filtered = filter.FilterHead((j + 1) % unitHeight, j);
      block.insert(block.end(), filtered, filtered + head);
    }
    out.resize(libdeflate_deflate_compress_bound(trial.compressor, block.size()));
    size += libdeflate_deflate_compress(trial.compressor, block.data(), block.size(), out.data(), out.size());
  }
  return size;
}

FilterChoice ChooseFilters(const RasterImage& unit, int width) {
  UnitRows rows(unit);
  RowFilter perRow(rows, width, FilterChoice::PerRow), none(rows, width, FilterChoice::None);
  return TrialSize(none, unit.Height()) < TrialSize(perRow, unit.Height()) ? FilterChoice::None
                                                                           : FilterChoice::PerRow;
}

// Compresses part i of the period (rows cuts[i] .. cuts[i + 1] - 1 of P,
// whose row j is unit row (j + 1) mod h under unit row j) for every i.
std::vector<Segment> CompressPeriodParts(const RasterImage& unit, int width, FilterChoice choice,
                                         const std::vector<int>& cuts, ProgressCounter& progress) {
  std::vector<Segment> parts(cuts.size() - 1);
  UnitRows rows(unit);
  RowFilter filter(rows, width, choice);
  SegmentCompressor compressor;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    compressor.Begin(parts[i]);
    for (int j = cuts[i]; j < cuts[i + 1]; ++j) {
      compressor.Add(filter.Filter((j + 1) % unit.Height(), j), filter.RowBytes());
      progress.Advance();
    }
    compressor.End();
  }
  return parts;
}

}  // namespace

PictureRowSource RepeatedRows(const RasterImage& unit, int width) {
  auto rows = std::make_shared<UnitRows>(unit);
  const std::size_t unitBytes = std::size_t{3} * static_cast<std::size_t>(unit.Width());
  const std::size_t rowBytes = std::size_t{3} * static_cast<std::size_t>(width);
  return [rows, unitBytes, rowBytes](int y, std::uint8_t* bgr) {
    RepeatBytes(rows->Bgr(y % rows->Height()), unitBytes, bgr, rowBytes);
  };
}

// The picture's row 0 has no row above; from row 1 on the filtered rows
// repeat with the unit's height h: row y is unit row y mod h under unit row
// (y - 1) mod h. Rows 1 .. height - 1 are thus n whole periods P and a first
// part of P. P is compressed once, in two parts cut where that first part
// ends, so the stream is row 0's segment, both parts n times, and the first.
namespace {

// Rows 1 .. height - 1 as whole periods of the unit's height and a rest.
struct PeriodCount {
  int periods;
  int rest;
  int rowsNeeded;  // the rows of the period that are compressed
  PeriodCount(int unitHeight, int height)
      : periods((height - 1) / unitHeight),
        rest((height - 1) % unitHeight),
        rowsNeeded(periods > 0 ? unitHeight : rest) {}
};

}  // namespace

std::int64_t RepeatedPngSteps(const RasterImage& unit, int height) {
  return 1 + std::int64_t{PeriodCount(unit.Height(), height).rowsNeeded} + height;
}

void EncodeRepeatedPng(const RasterImage& unit, int width, int height, const ByteSink& write,
                       ProgressCounter& progress) {
  const int unitHeight = unit.Height();
  const auto [periods, rest, rowsNeeded] = PeriodCount(unitHeight, height);
  std::vector<int> cuts{0, rest, rowsNeeded};  // rest <= rowsNeeded
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  const FilterChoice choice = ChooseFilters(unit, width);
  Segment firstRow;
  {
    UnitRows rows(unit);
    RowFilter filter(rows, width, choice);
    SegmentCompressor compressor;
    compressor.Begin(firstRow);
    compressor.Add(filter.Filter(0, std::nullopt), filter.RowBytes());
    compressor.End();
  }
  progress.Advance();
  const std::vector<Segment> parts = CompressPeriodParts(unit, width, choice, cuts, progress);

  WritePngHeader(write, width, height);
  IdatWriter idat(write);
  idat.Add(kZlibHeader, sizeof kZlibHeader);
  idat.Add(firstRow);
  progress.Advance();
  for (int p = 0; p < periods; ++p) {
    for (const Segment& part : parts) idat.Add(part);
    progress.Advance(unitHeight);
  }
  for (std::size_t i = 0; cuts[i] < rest; ++i) idat.Add(parts[i]);
  progress.Advance(rest);
  idat.Finish();
  WritePngChunk(write, "IEND", nullptr, 0);
}

}  // namespace mosalith
