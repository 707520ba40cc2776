// SPDX-License-Identifier: GPL-3.0-or-later
#include "deflate_blocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace mosalith {
namespace {

// Bits lowest first, buffered 64 at a time. Past the end the reader yields
// zeros, so that a damaged stream is caught by its position, not by a read
// out of bounds.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Buffers at least 56 bits. The bits loaded beyond count_ are the
  // stream's next bits too, so loading them again later changes nothing.
  void Refill() {
    if (next_ + 8 <= size_) {
      std::uint64_t word;
      std::memcpy(&word, data_ + next_, sizeof word);
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
      buffer_ |= word << count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {
      const std::uint64_t byte = next_ < size_ ? data_[next_] : 0;
      buffer_ |= byte << count_;
      ++next_;
      count_ += 8;
    }
    // More than 16 bytes of zeros buffered: the codes already read ran past the end.
    if (next_ > size_ + 16) overrun_ = true;
  }

  std::uint32_t Peek(int bits) const { return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << bits) - 1)); }
  void Skip(int bits) {
    buffer_ >>= bits;
    count_ -= bits;
  }
  std::uint32_t Take(int bits) {
    const std::uint32_t value = Peek(bits);
    Skip(bits);
    return value;
  }

  std::uint64_t Position() const { return std::uint64_t{next_} * 8 - static_cast<std::uint64_t>(count_); }
  bool Overrun() const { return overrun_ || Position() > std::uint64_t{size_} * 8; }

  // Goes on reading at a byte's start (for stored blocks).
  void MoveToByte(std::size_t byte) {
    next_ = byte;
    buffer_ = 0;
    count_ = 0;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;  // the next byte to load (beyond size_: zeros)
  std::uint64_t buffer_ = 0;
  int count_ = 0;  // the bits of buffer_ not yet read
  bool overrun_ = false;
};

constexpr int kMaxCodeBits = 15;
constexpr int kTableBits = 10;

// A decoded code: its symbol, its kind, and the bits it takes with its
// extra bits. Codes longer than kTableBits are not in the table.
enum CodeKind : std::uint8_t { kNoCode, kLiteral, kLength, kEndOfBlock, kDistance, kCodeLength };
struct Code {
  std::uint16_t symbol;
  CodeKind kind;
  std::uint8_t bits;
};

constexpr std::array<std::uint8_t, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

Code LiteralOrLength(int symbol, int codeBits) {
  const auto s = static_cast<std::uint16_t>(symbol);
  const auto bits = static_cast<std::uint8_t>(codeBits);
  if (symbol < 256) return {s, kLiteral, bits};
  if (symbol == 256) return {s, kEndOfBlock, bits};
  if (symbol <= 285) {
    return {s, kLength, static_cast<std::uint8_t>(bits + kLengthExtraBits[static_cast<std::size_t>(symbol - 257)])};
  }
  return {s, kNoCode, 0};  // 286 and 287 never occur
}

Code Distance(int symbol, int codeBits) {
  if (symbol >= 30) return {0, kNoCode, 0};  // 30 and 31 never occur
  return {static_cast<std::uint16_t>(symbol), kDistance,
          static_cast<std::uint8_t>(codeBits + (symbol < 4 ? 0 : symbol / 2 - 1))};
}

// The code lengths' own code: its extra bits are read by value.
Code CodeLength(int symbol, int codeBits) {
  return {static_cast<std::uint16_t>(symbol), kCodeLength, static_cast<std::uint8_t>(codeBits)};
}

using CodeOf = Code (*)(int symbol, int codeBits);

unsigned ReverseBits(unsigned code, int bits) {
  unsigned reversed = 0;
  for (int i = 0; i < bits; ++i, code >>= 1) reversed = reversed << 1 | (code & 1);
  return reversed;
}

// A canonical Huffman code: a table for the short codes, and the counts and
// symbols in code order for decoding the long ones bit by bit.
class HuffmanCode {
 public:
  // False for lengths that give more codes than there are bit patterns.
  bool Build(const std::uint8_t* lengths, int symbols, CodeOf codeOf) {
    codeOf_ = codeOf;
    count_.fill(0);
    for (int s = 0; s < symbols; ++s) ++count_[lengths[s]];
    count_[0] = 0;
    int left = 1;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
      left = 2 * left - count_[static_cast<std::size_t>(bits)];
      if (left < 0) return false;
    }
    std::array<int, kMaxCodeBits + 2> offset{};
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) offset[bits + 1] = offset[bits] + count_[bits];
    for (int s = 0; s < symbols; ++s) {
      if (lengths[s] != 0) symbols_[static_cast<std::size_t>(offset[lengths[s]]++)] = static_cast<std::uint16_t>(s);
    }
    table_.fill(Code{0, kNoCode, 0});
    unsigned code = 0;
    std::size_t index = 0;
    for (int bits = 1; bits <= kTableBits; ++bits) {
      for (int i = 0; i < count_[static_cast<std::size_t>(bits)]; ++i, ++code) {
        // Codes are packed first bit first, so the table is indexed reversed.
        const Code entry = codeOf(symbols_[index++], bits);
        for (unsigned at = ReverseBits(code, bits); at < table_.size(); at += 1u << bits) table_[at] = entry;
      }
      code <<= 1;
    }
    return true;
  }

  // The code at the start of bits (at least kMaxCodeBits of them); kind
  // kNoCode where none is.
  Code Decode(std::uint32_t bits) const {
    const Code entry = table_[bits & ((1u << kTableBits) - 1)];
    return entry.kind != kNoCode ? entry : DecodeLong(bits);
  }

 private:
  Code DecodeLong(std::uint32_t bits) const {
    int code = 0, first = 0, index = 0;
    for (int length = 1; length <= kMaxCodeBits; ++length) {
      code |= static_cast<int>(bits & 1);
      bits >>= 1;
      const int count = count_[static_cast<std::size_t>(length)];
      if (code - count < first) return codeOf_(symbols_[static_cast<std::size_t>(index + code - first)], length);
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return {0, kNoCode, 0};
  }

  CodeOf codeOf_ = nullptr;
  std::array<Code, 1 << kTableBits> table_{};
  std::array<std::uint16_t, kMaxCodeBits + 1> count_{};
  std::array<std::uint16_t, 288> symbols_{};
};

// The codes of one block up to its end-of-block code.
bool SkipCodes(BitReader& in, const HuffmanCode& literals, const HuffmanCode& distances) {
  while (!in.Overrun()) {
    // A refill holds 56 bits: three literal codes (15 bits each at most),
    // or a length code with its extra bits (20) and a distance code with
    // its extra bits (28) after a second refill.
    in.Refill();
    Code code = literals.Decode(in.Peek(kMaxCodeBits));
    for (int more = 0; code.kind == kLiteral && more < 2; ++more) {
      in.Skip(code.bits);
      code = literals.Decode(in.Peek(kMaxCodeBits));
    }
    switch (code.kind) {
      case kLiteral: in.Skip(code.bits); continue;
      case kEndOfBlock: in.Skip(code.bits); return true;
      case kLength: {
        in.Refill();
        in.Skip(code.bits);
        const Code distance = distances.Decode(in.Peek(kMaxCodeBits));
        if (distance.kind != kDistance) return false;
        in.Skip(distance.bits);
        continue;
      }
      default: return false;
    }
  }
  return false;
}

bool SkipStoredBlock(BitReader& in, const std::uint8_t* data, std::size_t size) {
  const std::uint64_t start = (in.Position() + 7) / 8;  // the rest of the byte is unused
  if (start + 4 > size) return false;
  const unsigned length = data[start] | data[start + 1] << 8;
  const unsigned complement = data[start + 2] | data[start + 3] << 8;
  if ((length ^ complement) != 0xFFFF || start + 4 + length > size) return false;
  in.MoveToByte(static_cast<std::size_t>(start + 4 + length));
  return true;
}

void BuildFixedCodes(HuffmanCode& literals, HuffmanCode& distances) {
  std::array<std::uint8_t, 288> lengths{};
  for (std::size_t s = 0; s < lengths.size(); ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  literals.Build(lengths.data(), 288, LiteralOrLength);
  lengths.fill(5);
  distances.Build(lengths.data(), 32, Distance);
}

// A dynamic block's codes, from the code lengths at its start, which are
// themselves Huffman coded.
bool ReadDynamicCodes(BitReader& in, HuffmanCode& literals, HuffmanCode& distances) {
  static constexpr std::array<std::uint8_t, 19> kOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
  in.Refill();
  const int literalCount = static_cast<int>(in.Take(5)) + 257;
  const int distanceCount = static_cast<int>(in.Take(5)) + 1;
  const int lengthCodeCount = static_cast<int>(in.Take(4)) + 4;
  if (literalCount > 286 || distanceCount > 30) return false;
  std::array<std::uint8_t, 19> lengthCodeLengths{};
  for (int i = 0; i < lengthCodeCount; ++i) {
    in.Refill();
    lengthCodeLengths[kOrder[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(in.Take(3));
  }
  HuffmanCode lengthCode;
  if (!lengthCode.Build(lengthCodeLengths.data(), 19, CodeLength)) return false;

  std::array<std::uint8_t, 286 + 30> lengths{};
  const int total = literalCount + distanceCount;
  for (int n = 0; n < total;) {
    in.Refill();
    const Code code = lengthCode.Decode(in.Peek(kMaxCodeBits));
    if (code.kind != kCodeLength) return false;
    in.Skip(code.bits);
    std::uint8_t value = 0;
    int repeat = 1;
    if (code.symbol < 16) {
      value = static_cast<std::uint8_t>(code.symbol);
    } else if (code.symbol == 16) {
      if (n == 0) return false;
      value = lengths[static_cast<std::size_t>(n - 1)];
      repeat = 3 + static_cast<int>(in.Take(2));
    } else {
      repeat = code.symbol == 17 ? 3 + static_cast<int>(in.Take(3)) : 11 + static_cast<int>(in.Take(7));
    }
    if (n + repeat > total) return false;
    std::fill_n(lengths.begin() + n, repeat, value);
    n += repeat;
  }
  if (lengths[256] == 0) return false;  // a block must be able to end
  return literals.Build(lengths.data(), literalCount, LiteralOrLength) &&
         distances.Build(lengths.data() + literalCount, distanceCount, Distance);
}

}  // namespace

std::optional<FinalDeflateBlock> FindFinalDeflateBlock(const std::uint8_t* data, std::size_t size) {
  BitReader in(data, size);
  HuffmanCode literals, distances;
  for (;;) {
    in.Refill();
    const std::uint64_t header = in.Position();
    const bool final = in.Take(1) != 0;
    bool sound = false;
    switch (in.Take(2)) {
      case 0: sound = SkipStoredBlock(in, data, size); break;
      case 1:
        BuildFixedCodes(literals, distances);
        sound = SkipCodes(in, literals, distances);
        break;
      case 2: sound = ReadDynamicCodes(in, literals, distances) && SkipCodes(in, literals, distances); break;
      default: break;
    }
    if (!sound || in.Overrun()) return std::nullopt;
    if (!final) continue;
    const std::uint64_t end = in.Position();
    const unsigned usedInLastByte = static_cast<unsigned>(end % 8);
    if ((end + 7) / 8 != size || (usedInLastByte != 0 && (data[size - 1] >> usedInLastByte) != 0)) {
      return std::nullopt;
    }
    return FinalDeflateBlock{header, end};
  }
}

}  // namespace mosalith
