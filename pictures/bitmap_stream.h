// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of the bitmap reader that the run-length decoders share with it.
// Internal to pictures/.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "byte_stream.h"
#include "raster/raster_image.h"

namespace mosalith::bitmap {

using mosalith::ByteStream;

// Where a run-length decoder writes: addresses count bytes through the rows
// laid out top row first, stride bytes each, as the decoder always did; a
// run that passes the end of a row goes on in the next row down. Bytes past
// the width (row padding) are dropped. Files stored top-down are turned
// over, as before.
class RunCanvas {
 public:
  RunCanvas(RasterImage& image, bool topDown) : image_(image), topDown_(topDown), stride_(image.Stride()) {}

  std::int64_t Stride() const { return stride_; }
  std::int64_t RowStart(std::int64_t row) const { return row * stride_; }

  // Writes n bytes of value from address at on; values, when given, instead.
  void Fill(std::int64_t at, std::int64_t n, std::uint8_t value) { Write(at, n, &value, false); }
  void Copy(std::int64_t at, std::span<const std::uint8_t> values) {
    Write(at, static_cast<std::int64_t>(values.size()), values.data(), true);
  }

 private:
  void Write(std::int64_t at, std::int64_t n, const std::uint8_t* values, bool advance) {
    const std::int64_t width = image_.Width();
    while (n > 0) {
      const std::int64_t row = at / stride_, column = at % stride_;
      const std::int64_t count = std::min(n, stride_ - column);
      const std::int64_t visible = std::max<std::int64_t>(0, std::min(count, width - column));
      if (visible > 0) {
        std::uint8_t* out = image_.Row(static_cast<int>(topDown_ ? image_.Height() - 1 - row : row)) + column;
        if (advance) {
          std::memcpy(out, values, static_cast<std::size_t>(visible));
        } else {
          std::memset(out, *values, static_cast<std::size_t>(visible));
        }
      }
      if (advance) values += count;
      at += count;
      n -= count;
    }
  }

  RasterImage& image_;
  bool topDown_;
  std::int64_t stride_;
};

// The two run-length encodings, in the decoder's own way, protections and
// all: the run-length state lives in one decoding of the whole picture.
// False when the data end inside an absolute run of 8-bit indices.
bool DecodeRunLength8(ByteStream& stream, RunCanvas& canvas, int width, int height);
void DecodeRunLength4(ByteStream& stream, RunCanvas& canvas, int width, int height);

}  // namespace mosalith::bitmap
