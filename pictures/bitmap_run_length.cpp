// SPDX-License-Identifier: GPL-3.0-or-later
// Run-length encoded bitmaps (8 bits and 4 bits per pixel), by the rules in
// bitmap_reader.cpp.

#include <array>

#include "bitmap_stream.h"

namespace mosalith::bitmap {
namespace {

struct RunState {
  int width;
  int height;
  std::int64_t p;    // address of the next pixel
  std::int64_t end;  // the end of the bottom row's pixels, the one limit on runs
  int x = 0;
  int y = 0;         // rows counted from the bottom

  std::uint8_t Clip(std::uint8_t n) const { return p + n > end ? static_cast<std::uint8_t>(end - p) : n; }
  void Advance(int n) {
    x += n;
    p += n;
  }
};

RunState StartAtBottom(const RunCanvas& canvas, int width, int height) {
  const std::int64_t bottom = canvas.RowStart(height - 1);
  return RunState{.width = width, .height = height, .p = bottom, .end = bottom + width};
}

// The escapes 0 (end of line) and 2 (delta: right and up); false for others.
bool LineOrDelta(std::uint8_t code, ByteStream& stream, RunState& s, const RunCanvas& canvas) {
  if (code == 0) {
    s.x = 0;
    ++s.y;
    s.p = canvas.RowStart(s.height - s.y - 1);
    return true;
  }
  if (code != 2) return false;
  std::uint8_t step = 0;  // a missing second byte repeats the first
  stream.Get(step);
  s.x += step;
  stream.Get(step);
  s.y += step;
  if (s.x >= s.width) s.x = s.width - 1;
  if (s.y >= s.height) s.y = s.height - 1;
  s.p = canvas.RowStart(s.height - s.y - 1) + s.x;
  return true;
}

// Pixels of 4 bits, two to a byte, high nibble first.
struct Nibbles {
  std::array<std::uint8_t, 256> pixels{};
  std::size_t count = 0;
  void Pair(std::uint8_t byte) {
    pixels[count++] = static_cast<std::uint8_t>(byte >> 4);
    pixels[count++] = static_cast<std::uint8_t>(byte & 0x0F);
  }
  void High(std::uint8_t byte) { pixels[count++] = static_cast<std::uint8_t>(byte >> 4); }
  std::span<const std::uint8_t> Span() const { return {pixels.data(), count}; }
};

}  // namespace

bool DecodeRunLength8(ByteStream& stream, RunCanvas& canvas, int width, int height) {
  RunState s = StartAtBottom(canvas, width, height);
  std::uint8_t b = 0;
  while (s.y < height) {
    if (!stream.Get(b)) break;
    if (b == 0) {
      if (!stream.Get(b) || b == 1) break;  // end of bitmap
      if (LineOrDelta(b, stream, s, canvas)) continue;
      const std::uint8_t count = b, n = s.Clip(count);
      const std::span<const std::uint8_t> run = stream.Take(n);
      canvas.Copy(s.p, run);
      if (run.size() != n) return false;
      stream.Take(count - n);        // the clipped pixels, so the next code is read in step
      if (count & 1) stream.Skip();  // runs are padded to whole words
      s.Advance(n);
    } else {
      const std::uint8_t n = s.Clip(b);
      std::uint8_t value = 0;
      stream.Get(value);
      canvas.Fill(s.p, n, value);
      s.Advance(n);
    }
  }
  return true;
}

void DecodeRunLength4(ByteStream& stream, RunCanvas& canvas, int width, int height) {
  RunState s = StartAtBottom(canvas, width, height);
  std::uint8_t b = 0;
  while (s.y < height) {
    if (!stream.Get(b)) break;
    Nibbles run;
    if (b == 0) {
      if (!stream.Get(b) || b == 1) break;  // end of bitmap
      if (LineOrDelta(b, stream, s, canvas)) continue;
      const int count = b, n = s.Clip(b);
      b = static_cast<std::uint8_t>(n);  // a missing byte repeats the one before, at first the count
      for (int i = 0; i < n / 2; ++i) {
        stream.Get(b);
        run.Pair(b);
      }
      if (n & 1) {
        std::uint8_t last = 0;
        stream.Get(last);
        run.High(last);
      }
      stream.Take(static_cast<std::size_t>((count + 1) / 2 - (n + 1) / 2));  // the clipped pixels' bytes
      if ((((count & 3) + 1) & 2) == 2) stream.Skip();                       // runs are padded to whole words
      canvas.Copy(s.p, run.Span());
      s.Advance(n);
    } else {
      const int n = s.Clip(b);
      b = static_cast<std::uint8_t>(n);  // a missing colour byte leaves the count in its place
      stream.Get(b);
      for (int i = 0; i < n / 2; ++i) run.Pair(b);
      if (n & 1) run.High(b);
      canvas.Copy(s.p, run.Span());
      s.Advance(n);
    }
  }
}

}  // namespace mosalith::bitmap
