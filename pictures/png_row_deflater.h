// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PNG encoder's rows, filtered and deflated in segments that can be
// laid one after another and repeated. Each segment's rows are filtered the
// way a sample of them deflates smallest: not at all, as the usual
// heuristic picks row by row, or (where that costs little) all with Up or
// all with Sub. Where the picture repeats across, only each row's head is
// filtered and the rest copied.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "deflate_segment.h"
#include "periodic_png.h"
#include "png_row_filters.h"

namespace mosalith {

// Repeats out's first periodBytes bytes up to size bytes.
void ExtendPeriodically(std::uint8_t* out, std::size_t periodBytes, std::size_t size);

// The first pixels of the picture's rows, red, green, blue: as many as a
// row's filtered bytes need before they repeat (the whole row where the
// picture does not repeat across).
class RowHeads {
 public:
  virtual ~RowHeads() = default;
  // Asked for unit rows 0, 1, 2 ... in turn, and for row 0 again after the
  // last one where the picture repeats down.
  virtual void Read(int unitRow, std::uint8_t* rgb) = 0;
};

// Deflated rows, in the order they are laid down.
using DeflatedRows = std::vector<DeflateSegment>;

// How a segment's rows are filtered: all alike, or each as the heuristic
// picks. The heuristic's sums miss what deflate does best with in some
// pictures: exact repeats (None), runs of rows alike (Up), the same steps
// along a row (Sub).
enum class RowFiltering { None, Sub, Up, Heuristic };

// Bytes that are written before they are read, grown as needed.
class GrowingBuffer {
 public:
  std::uint8_t* Reserve(std::size_t size);

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t capacity_ = 0;
};

class RowDeflater {
 public:
  RowDeflater(RowHeads& heads, int unitWidth, int width);

  // The picture's row 0: unit row 0 under nothing.
  DeflatedRows FirstRow(ProgressCounter& progress);

  // Rows first .. end - 1 of the period that repeats from the picture's
  // row 1 on, whose row j is unit row j + 1 (mod unitHeight) under unit
  // row j; they follow the rows deflated before.
  DeflatedRows PeriodRows(int first, int end, int unitHeight, ProgressCounter& progress);

 private:
  // The ways tried, in the order of preference among equal results.
  static constexpr RowFiltering kFilterings[] = {RowFiltering::None, RowFiltering::Heuristic, RowFiltering::Up,
                                                 RowFiltering::Sub};
  struct Candidates {
    std::vector<const std::uint8_t*> rows;
    std::vector<RowFiltering> kinds;
  };

  DeflatedRows Deflate(int firstUnitRow, int count, int unitHeight, ProgressCounter& progress);
  int EndBeforeAChange(int rows);
  void FilterAndDeflate(int rows, DeflatedRows& deflated);
  Candidates LayCandidates(std::span<const RowFiltering> filterings, int first, int count);

  std::uint8_t* Row(int i) { return segment_.get() + rowBytes_ * static_cast<std::size_t>(i); }
  // The raw head of the segment's row i, after the row's filter type byte.
  std::uint8_t* Head(int i) { return Row(i) + 1; }
  const std::uint8_t* Above(int i) { return i > 0 ? Head(i - 1) : above_.data(); }

  PngFilter FilterFor(RowFiltering filtering, const std::uint8_t* raw, const std::uint8_t* above) const;
  PngFilter HeuristicFilter(const std::uint8_t* raw, const std::uint8_t* above) const;
  void LayRow(PngFilter filter, const std::uint8_t* raw, const std::uint8_t* above, std::uint8_t* out) const;
  void FilterRowInPlace(RowFiltering filtering, std::uint8_t* head, const std::uint8_t* above);
  void CopyHeadAcross(std::uint8_t* row) const;

  RowHeads& heads_;
  int unitWidth_, width_;
  std::size_t headBytes_, rowBytes_;
  int segmentRows_, sampleRows_;
  std::unique_ptr<std::uint8_t[]> segment_;  // the rows being gathered, filtered and deflated
  std::array<GrowingBuffer, std::size(kFilterings)> candidateRows_;  // rows filtered each way
  std::vector<std::uint8_t> above_;  // the raw head above the segment's first row
  std::vector<std::uint8_t> lastRaw_, filteredHead_;
  SegmentDeflater deflater_;
};

}  // namespace mosalith
