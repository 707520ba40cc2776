// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_chunk_feed.h"

#include <algorithm>
#include <cstring>

#include "picture_limits.h"
#include "png_reader.h"

namespace mosalith {
namespace {

constexpr std::uint8_t kHeaderType[4] = {'I', 'H', 'D', 'R'};
constexpr std::uint8_t kPixelDataType[4] = {'I', 'D', 'A', 'T'};
constexpr std::uint8_t kTransparencyType[4] = {'t', 'R', 'N', 'S'};
constexpr std::uint32_t kHeaderBytes = 13;
constexpr std::uint32_t kCrcBytes = 4;
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;  // a longer length is damage, for libpng to refuse

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool IsType(const std::uint8_t* type, const std::uint8_t (&name)[4]) { return std::memcmp(type, name, 4) == 0; }

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Ancillary chunks (a lower-case first letter) the reader does not use. A
// type that is no chunk type at all goes to libpng, which refuses it.
bool PassedOver(const std::uint8_t* type) {
  if (!std::all_of(type, type + 4, IsLetter)) return false;
  return (type[0] & 0x20) != 0 && !IsType(type, kTransparencyType);
}

// The samples of one pixel of each colour type: grey, -, RGB, palette, grey and alpha, -, RGBA.
int Channels(std::uint8_t colourType) {
  constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  return colourType < 7 ? kChannels[colourType] : 0;
}

}  // namespace

bool PngChunkFeed::Read(std::uint8_t* out, std::size_t count) {
  const std::size_t wanted = count;
  while (count > 0) {
    if (chunkStartLeft_ == 0 && left_ == 0 && !NextChunk()) return false;
    if (chunkStartLeft_ > 0) {
      const std::size_t n = std::min(count, chunkStartLeft_);
      std::memcpy(out, chunkStart_ + sizeof chunkStart_ - chunkStartLeft_, n);
      out += n, count -= n, chunkStartLeft_ -= n;
      continue;
    }
    const std::span<const std::uint8_t> bytes = stream_.Take(static_cast<std::size_t>(std::min<std::uint64_t>(count, left_)));
    if (bytes.empty()) return false;
    std::memcpy(out, bytes.data(), bytes.size());
    out += bytes.size(), count -= bytes.size(), left_ -= bytes.size();
  }
  return Spend(static_cast<std::int64_t>(wanted));
}

// Reads chunk starts until one is to be handed on; those passed over are
// skipped, their data and checksum never read.
bool PngChunkFeed::NextChunk() {
  for (;;) {
    const std::span<const std::uint8_t> start = stream_.Take(sizeof chunkStart_);
    if (start.size() != sizeof chunkStart_) return false;
    std::memcpy(chunkStart_, start.data(), sizeof chunkStart_);
    if (!Spend(kPngChunkWork)) return false;
    const std::uint32_t length = Be32(chunkStart_);
    const std::uint8_t* type = chunkStart_ + 4;
    if (firstChunk_) BudgetFromHeader(IsType(type, kHeaderType) ? length : 0);
    if (IsType(type, kPixelDataType)) pixelDataReached_ = true;
    if (firstChunk_ || pixelDataReached_ || length > kLongestChunk || !PassedOver(type)) {
      firstChunk_ = false;
      chunkStartLeft_ = sizeof chunkStart_;
      left_ = std::uint64_t{length} + kCrcBytes;
      return true;
    }
    const std::uint64_t next = stream_.Position() + length + kCrcBytes;
    if (next > stream_.Size()) return false;  // cut short inside the chunk
    stream_.Seek(static_cast<std::int64_t>(next));
  }
}

// Looks at the header's data ahead of libpng, leaving them to be handed on.
void PngChunkFeed::BudgetFromHeader(std::uint32_t length) {
  budget_ = PngDataBudget(PngWork{});
  if (length != kHeaderBytes) return;  // no header: libpng refuses the file
  const std::uint64_t at = stream_.Position();
  const std::span<const std::uint8_t> data = stream_.Take(kHeaderBytes);
  if (data.size() == kHeaderBytes) {
    const std::int64_t width = Be32(data.data()), height = Be32(data.data() + 4);
    const int bitsPerPixel = data[8] * Channels(data[9]);
    const bool interlaced = data[12] != 0;
    // A picture beyond the limits is refused from its header; until then
    // it may take no more than the least.
    const bool withinLimits = width <= kMaxPicturePixels && height <= kMaxPicturePixels &&
                              width * height <= kMaxPicturePixels && bitsPerPixel <= 64;
    if (withinLimits) budget_ = PngDataBudget(PngDecodeWork(width, height, bitsPerPixel, interlaced));
  }
  stream_.Seek(static_cast<std::int64_t>(at));
}

bool PngChunkFeed::Spend(std::int64_t work) {
  work_ += work;
  overBudget_ = work_ > budget_;
  return !overBudget_;
}

}  // namespace mosalith
