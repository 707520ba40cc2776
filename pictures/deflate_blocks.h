// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block structure of a raw deflate stream (RFC 1951): where its final
// block starts and where its last code ends. libdeflate compresses whole
// buffers only and always ends with a final block; knowing these two places
// turns its output into a piece that can be followed by more blocks.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace mosalith {

// Positions in bits from the start of the data, bit 0 being the lowest bit
// of the first byte, as deflate packs them.
struct FinalDeflateBlock {
  std::uint64_t headerBit;  // the block's first bit: the one that marks it final
  std::uint64_t endBit;     // just after the block's end-of-block code
};

// Walks every block of the stream, decoding each code without producing
// the data. Nothing for data that are not one whole deflate stream filling
// exactly size bytes with zero bits after its end.
std::optional<FinalDeflateBlock> FindFinalDeflateBlock(const std::uint8_t* data, std::size_t size);

}  // namespace mosalith
