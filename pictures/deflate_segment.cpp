// SPDX-License-Identifier: GPL-3.0-or-later
#include "deflate_segment.h"

#include <libdeflate.h>

#include <utility>

#include "deflate_blocks.h"
#include "png_chunk.h"

namespace mosalith {
namespace {

constexpr std::uint32_t kAdlerModulus = 65521;

// An empty stored block's length and its complement: after a block header
// of three zero bits and the padding to the byte's end, it ends a segment
// on a byte boundary (what zlib's sync flush writes).
constexpr std::uint8_t kEmptyStoredBlock[4] = {0x00, 0x00, 0xFF, 0xFF};

}  // namespace

std::uint32_t CombineAdler32(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength) {
  // Each byte of the second piece adds the first piece's sum (less the
  // start value 1) once more to the running sum of sums.
  const std::uint64_t length = secondLength % kAdlerModulus;
  const std::uint64_t firstSum = first & 0xFFFF, firstSums = first >> 16;
  const std::uint64_t secondSum = second & 0xFFFF, secondSums = second >> 16;
  const std::uint64_t sum = (firstSum + secondSum + kAdlerModulus - 1) % kAdlerModulus;
  const std::uint64_t sums =
      (firstSums + secondSums + length * ((firstSum + kAdlerModulus - 1) % kAdlerModulus)) % kAdlerModulus;
  return static_cast<std::uint32_t>(sums << 16 | sum);
}

SegmentDeflater::SegmentDeflater(int level) : compressor_(libdeflate_alloc_compressor(level)) {
  if (compressor_ == nullptr) throw PngEncodingError("out of memory");
}

SegmentDeflater::~SegmentDeflater() { libdeflate_free_compressor(compressor_); }

void SegmentDeflater::Compress(const std::uint8_t* data, std::size_t size, Output& out) {
  // Room for the bound and the segment's end.
  const std::size_t room = libdeflate_deflate_compress_bound(compressor_, size) + 1 + sizeof kEmptyStoredBlock;
  if (out.capacity < room) {
    out.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    out.capacity = room;
  }
  out.size = libdeflate_deflate_compress(compressor_, data, size, out.bytes.get(), out.capacity);
  if (out.size == 0) throw PngEncodingError("the compressor failed");
}

void SegmentDeflater::MakeSegment(const std::uint8_t* data, std::size_t size, Output& out, DeflateSegment& segment) {
  segment.adler = libdeflate_adler32(1, data, size);
  segment.length = size;
  // libdeflate ends its stream with a final block: that block is made not
  // final, and where it ends inside a byte, an empty stored block fills
  // the byte up.
  const std::optional<FinalDeflateBlock> final = FindFinalDeflateBlock(out.bytes.get(), out.size);
  if (!final) throw PngEncodingError("the compressor's output could not be read");
  std::uint8_t* bytes = out.bytes.get();
  bytes[final->headerBit / 8] &= static_cast<std::uint8_t>(~(1u << (final->headerBit % 8)));
  std::size_t used = out.size;
  const std::uint64_t padding = (8 - final->endBit % 8) % 8;
  if (padding > 0) {
    // The stored block's three header bits are 0: the zero padding after
    // the end holds them where it has room, else they reach into one more
    // byte, whose remaining bits are skipped like the padding.
    if (padding < 3) bytes[used++] = 0;
    for (const std::uint8_t byte : kEmptyStoredBlock) bytes[used++] = byte;
  }
  // Copied out at its size: the period's segments stay in memory.
  segment.bytes.assign(bytes, bytes + used);
}

void SegmentDeflater::Deflate(const std::uint8_t* data, std::size_t size, DeflateSegment& segment) {
  segment = DeflateSegment{};
  if (size == 0) return;
  Compress(data, size, outputs_[0]);
  MakeSegment(data, size, outputs_[0], segment);
}

std::size_t SegmentDeflater::SmallestOf(std::span<const std::uint8_t* const> candidates, std::size_t size) {
  if (candidates.size() == 1) return 0;
  std::size_t best = 0;
  Compress(candidates[0], size, outputs_[0]);
  for (std::size_t k = 1; k < candidates.size(); ++k) {
    Compress(candidates[k], size, outputs_[1]);
    if (outputs_[1].size < outputs_[0].size) {
      std::swap(outputs_[0], outputs_[1]);
      best = k;
    }
  }
  return best;
}

void SegmentDeflater::DeflateSmallest(std::span<const std::uint8_t* const> candidates, std::size_t size,
                                      DeflateSegment& segment) {
  const std::size_t best = SmallestOf(candidates, size);
  if (candidates.size() == 1) Compress(candidates[0], size, outputs_[0]);
  MakeSegment(candidates[best], size, outputs_[0], segment);
}

}  // namespace mosalith
