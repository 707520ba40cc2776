// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_row_deflater.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace mosalith {
namespace {

// libdeflate's default level, the floor the writer is held against
// (bench/png_floor.cpp): on photographs within a few percent of zlib's
// best level, in a fraction of its time.
constexpr int kDeflateLevel = 6;
// Rows are deflated in segments of about this many bytes, each on its own:
// longer ones lose fewer matches at their starts and hold more memory.
constexpr std::size_t kSegmentBytes = std::size_t{4} << 20;
// A segment's rows are filtered the way a sample of them deflates
// smallest: consecutive rows from its middle, this share of them but at
// least kSampleRows.
constexpr int kSampleShare = 32;
constexpr int kSampleRows = 16;
// All ways are tried where the samples take no more than this share of
// the segment; else None and the heuristic only.
constexpr int kTrialShare = 4;
// A segment of at most this many bytes is deflated every way and the
// smallest kept.
constexpr std::size_t kWholeTrialBytes = std::size_t{512} << 10;
// Each way's sample is held apart from the segment: rows so wide that it
// would take more than this are filtered as the heuristic picks, untried.
constexpr std::size_t kSampleBytesAtMost = std::size_t{1} << 20;

constexpr std::size_t kPixelBytes = 3;

std::size_t Bytes(int pixels) { return kPixelBytes * static_cast<std::size_t>(pixels); }

}  // namespace

void ExtendPeriodically(std::uint8_t* out, std::size_t periodBytes, std::size_t size) {
  // Each copy doubles what is done, so a wide row takes a few memcpy calls.
  std::size_t done = std::min(periodBytes, size);
  while (done < size) {
    const std::size_t step = std::min(done, size - done);
    std::memcpy(out + done, out, step);
    done += step;
  }
}

std::uint8_t* GrowingBuffer::Reserve(std::size_t size) {
  if (size > capacity_) {
    bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    capacity_ = size;
  }
  return bytes_.get();
}

RowDeflater::RowDeflater(RowHeads& heads, int unitWidth, int width)
    : heads_(heads),
      unitWidth_(unitWidth),
      width_(width),
      headBytes_(Bytes(std::min(width, unitWidth + 1))),
      rowBytes_(1 + Bytes(width)),
      segmentRows_(static_cast<int>(std::max<std::size_t>(1, kSegmentBytes / rowBytes_))),
      sampleRows_(std::min(segmentRows_, std::max(kSampleRows, segmentRows_ / kSampleShare))),
      segment_(std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes_ * static_cast<std::size_t>(segmentRows_))),
      above_(headBytes_, 0),
      lastRaw_(headBytes_),
      filteredHead_(headBytes_),
      deflater_(kDeflateLevel) {}

DeflatedRows RowDeflater::FirstRow(ProgressCounter& progress) { return Deflate(0, 1, 1, progress); }

DeflatedRows RowDeflater::PeriodRows(int first, int end, int unitHeight, ProgressCounter& progress) {
  return Deflate(first + 1, end - first, unitHeight, progress);
}

// count unit rows from firstUnitRow on, each under the one before (the
// first under above_), in segments of at most segmentRows_ rows.
DeflatedRows RowDeflater::Deflate(int firstUnitRow, int count, int unitHeight, ProgressCounter& progress) {
  DeflatedRows deflated;
  int carried = 0;  // rows read for the segment before, after its end
  for (int done = 0; done < count;) {
    const int available = std::min(segmentRows_, count - done);
    // The raw heads go where their rows will be, and are filtered there.
    for (int i = carried; i < available; ++i) heads_.Read((firstUnitRow + done + i) % unitHeight, Head(i));
    const int rows = available < count - done ? EndBeforeAChange(available) : available;
    std::memcpy(lastRaw_.data(), Head(rows - 1), headBytes_);
    FilterAndDeflate(rows, deflated);
    progress.Advance(rows);
    std::swap(above_, lastRaw_);
    carried = available - rows;
    for (int i = 0; i < carried; ++i) std::memcpy(Head(i), Head(rows + i), headBytes_);
    done += rows;
  }
  return deflated;
}

// Where a segment of more rows than fit ends: before a row that differs
// from the one above it, if one is near the end, since such a row loses
// least by finding no earlier rows to match.
int RowDeflater::EndBeforeAChange(int rows) {
  for (int i = rows - 1; i > rows - 1 - rows / 8 && i > 0; --i) {
    if (std::memcmp(Head(i), Head(i - 1), headBytes_) != 0) return i;
  }
  return rows;
}

void RowDeflater::FilterAndDeflate(int rows, DeflatedRows& deflated) {
  const std::size_t segmentBytes = rowBytes_ * static_cast<std::size_t>(rows);
  const int samples = std::min(rows, sampleRows_);
  const std::size_t sampleBytes = rowBytes_ * static_cast<std::size_t>(samples);
  if (segmentBytes <= kWholeTrialBytes || (samples == rows && sampleBytes <= kSampleBytesAtMost)) {
    const Candidates all = LayCandidates(kFilterings, 0, rows);
    deflater_.DeflateSmallest(all.rows, segmentBytes, deflated.emplace_back());
    return;
  }
  RowFiltering best = RowFiltering::Heuristic;
  if (sampleBytes <= kSampleBytesAtMost) {
    const auto tried = static_cast<std::size_t>(std::clamp(rows / (kTrialShare * samples), 2, 4));
    const Candidates sample = LayCandidates(std::span(kFilterings).first(tried), (rows - samples) / 2, samples);
    best = sample.kinds[deflater_.SmallestOf(sample.rows, sampleBytes)];
  }
  // From the bottom up, so that the row above is still raw.
  for (int i = rows - 1; i >= 0; --i) FilterRowInPlace(best, Head(i), Above(i));
  deflater_.Deflate(segment_.get(), segmentBytes, deflated.emplace_back());
}

// The segment's rows first .. first + count - 1, filtered each way. Ways
// that give the same bytes there count once, as the one filter for all
// rows rather than the heuristic that happened to pick it throughout.
RowDeflater::Candidates RowDeflater::LayCandidates(std::span<const RowFiltering> filterings, int first, int count) {
  Candidates laid;
  std::vector<std::vector<PngFilter>> used;
  for (std::size_t k = 0; k < filterings.size(); ++k) {
    std::uint8_t* out = candidateRows_[k].Reserve(rowBytes_ * static_cast<std::size_t>(count));
    std::vector<PngFilter> filters;
    for (int i = 0; i < count; ++i) {
      const PngFilter filter = FilterFor(filterings[k], Head(first + i), Above(first + i));
      LayRow(filter, Head(first + i), Above(first + i), out + rowBytes_ * static_cast<std::size_t>(i));
      filters.push_back(filter);
    }
    const auto same = std::find(used.begin(), used.end(), filters);
    if (same == used.end()) {
      used.push_back(std::move(filters));
      laid.rows.push_back(out);
      laid.kinds.push_back(filterings[k]);
    } else if (filterings[k] != RowFiltering::Heuristic) {
      laid.kinds[static_cast<std::size_t>(same - used.begin())] = filterings[k];
    }
  }
  return laid;
}

PngFilter RowDeflater::FilterFor(RowFiltering filtering, const std::uint8_t* raw, const std::uint8_t* above) const {
  return filtering == RowFiltering::Heuristic ? HeuristicFilter(raw, above) : static_cast<PngFilter>(filtering);
}

// The heuristic's filter as for the whole row: its first pixel once, and
// each of the unit's other columns as often as the row holds it.
PngFilter RowDeflater::HeuristicFilter(const std::uint8_t* raw, const std::uint8_t* above) const {
  if (1 + headBytes_ == rowBytes_) return CheapestPngFilter(PngFilterCostsOf(raw, above, 0, headBytes_));
  const auto copies = static_cast<std::uint64_t>((width_ - 1) / unitWidth_);
  const std::size_t split = kPixelBytes + Bytes((width_ - 1) % unitWidth_);
  const PngFilterCosts first = PngFilterCostsOf(raw, above, 0, kPixelBytes);
  const PngFilterCosts once = PngFilterCostsOf(raw, above, kPixelBytes, split);
  const PngFilterCosts rest = PngFilterCostsOf(raw, above, split, headBytes_);
  PngFilterCosts whole{};
  for (std::size_t f = 0; f < whole.size(); ++f) whole[f] = first[f] + (copies + 1) * once[f] + copies * rest[f];
  return CheapestPngFilter(whole);
}

// The filter type byte, the filtered head, and the rest of the row.
void RowDeflater::LayRow(PngFilter filter, const std::uint8_t* raw, const std::uint8_t* above,
                         std::uint8_t* out) const {
  out[0] = static_cast<std::uint8_t>(filter);
  FilterPngRow(filter, raw, above, headBytes_, out + 1);
  CopyHeadAcross(out);
}

// The same for a row whose raw head is where the row goes.
void RowDeflater::FilterRowInPlace(RowFiltering filtering, std::uint8_t* head, const std::uint8_t* above) {
  const PngFilter filter = FilterFor(filtering, head, above);
  if (filter != PngFilter::None) {
    FilterPngRow(filter, head, above, headBytes_, filteredHead_.data());
    std::memcpy(head, filteredHead_.data(), headBytes_);
  }
  head[-1] = static_cast<std::uint8_t>(filter);
  CopyHeadAcross(head - 1);
}

// Every filter looks at most one pixel to the left, so where the picture
// repeats across, a row's filtered bytes repeat with the unit's width from
// the second pixel on.
void RowDeflater::CopyHeadAcross(std::uint8_t* row) const {
  if (1 + headBytes_ < rowBytes_) {
    ExtendPeriodically(row + 1 + kPixelBytes, Bytes(unitWidth_), rowBytes_ - 1 - kPixelBytes);
  }
}

}  // namespace mosalith
