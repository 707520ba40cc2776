// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes libpng reads from a PNG: the signature and the chunks it decodes
// with, the others passed over unread, and what handing them on costs
// counted against a budget. Internal to pictures/.

#include <cstdint>

#include "byte_stream.h"

namespace mosalith {

// libpng is handed the header, the palette, transparency, the pixel data, the
// end and every critical chunk (which it refuses when it does not know it).
// Every other ancillary chunk before the pixel data is passed over unread,
// neither inflated nor even checked: text, profiles, metadata, padding. The
// first chunk and everything from the pixel data on go to libpng as they
// are, so a file it would refuse for their order is refused as before.
class PngChunkFeed {
 public:
  explicit PngChunkFeed(ByteStream& stream) : stream_(stream) {}

  // The next count bytes of what libpng reads; false when the data end
  // first or the work passes the budget.
  bool Read(std::uint8_t* out, std::size_t count);

  // The work a load may take (PngDataBudget in png_reader.h), set from the
  // header chunk when the feed reaches it; the header comes first in any
  // file libpng accepts. Each byte handed on is a unit of work, and each
  // chunk kPngChunkWork more, passed over or not.
  std::int64_t Budget() const { return budget_; }
  bool OverBudget() const { return overBudget_; }

 private:
  bool NextChunk();
  void BudgetFromHeader(std::uint32_t length);
  bool Spend(std::int64_t work);

  ByteStream& stream_;
  std::uint64_t left_ = 8;  // bytes of the signature or the current chunk still to hand on
  std::uint8_t chunkStart_[8] = {};  // the current chunk's length and type, handed on first
  std::size_t chunkStartLeft_ = 0;
  bool firstChunk_ = true;
  bool pixelDataReached_ = false;
  std::int64_t work_ = 0;
  std::int64_t budget_ = INT64_MAX;
  bool overBudget_ = false;
};

}  // namespace mosalith
