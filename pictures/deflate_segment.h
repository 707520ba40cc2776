// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces of one zlib stream, each deflated by libdeflate on its own: a
// piece refers to nothing before it, marks no block final and ends on a
// byte boundary, so pieces can be laid one after another, and one piece as
// often as its data repeat, and still read as one stream.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct libdeflate_compressor;

namespace mosalith {

struct DeflateSegment {
  std::vector<std::uint8_t> bytes;  // whole deflate blocks, none of them final
  std::uint32_t adler = 1;          // the Adler-32 of the data
  std::uint64_t length = 0;         // the data's length in bytes
};

// The Adler-32 of two pieces of data laid one after the other, from theirs.
std::uint32_t CombineAdler32(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength);

// Throws PngEncodingError where libdeflate fails, which it does not within
// its bound.
class SegmentDeflater {
 public:
  explicit SegmentDeflater(int level);
  SegmentDeflater(const SegmentDeflater&) = delete;
  SegmentDeflater& operator=(const SegmentDeflater&) = delete;
  ~SegmentDeflater();

  // The data as a segment (an empty one for no data).
  void Deflate(const std::uint8_t* data, std::size_t size, DeflateSegment& segment);

  // Candidates of size bytes each for the same place: the one that
  // deflates smallest (the first of equal ones), as the segment.
  void DeflateSmallest(std::span<const std::uint8_t* const> candidates, std::size_t size, DeflateSegment& segment);

  // The index of the candidate that DeflateSmallest would keep.
  std::size_t SmallestOf(std::span<const std::uint8_t* const> candidates, std::size_t size);

 private:
  // libdeflate's output, before it becomes a segment.
  struct Output {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0, size = 0;
  };

  void Compress(const std::uint8_t* data, std::size_t size, Output& out);
  static void MakeSegment(const std::uint8_t* data, std::size_t size, Output& out, DeflateSegment& segment);

  libdeflate_compressor* compressor_;
  Output outputs_[2];
};

}  // namespace mosalith
