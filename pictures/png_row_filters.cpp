// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_row_filters.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace mosalith {
namespace {

constexpr std::size_t kPixelBytes = 3;

// Paeth's predictor without branches, so that the loops over a row
// vectorise: a (left), b (above) or c (above left), whichever is nearest
// to a + b - c, in that order of preference.
int PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const bool useA = (pa <= pb) & (pa <= pc), useB = pb <= pc;
  int predicted = c + ((b - c) & -static_cast<int>(useB));
  predicted += (a - predicted) & -static_cast<int>(useA);
  return predicted;
}

// A filtered byte read as signed, its magnitude.
std::uint32_t Magnitude(int filtered) {
  return static_cast<std::uint32_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(filtered))));
}

// The same two in 16-bit arithmetic, for the heuristic's loop.
std::int16_t Abs16(std::int16_t v) { return static_cast<std::int16_t>(v < 0 ? -v : v); }

std::uint16_t Magnitude16(std::int16_t filtered) {
  return static_cast<std::uint16_t>(Abs16(static_cast<std::int16_t>(static_cast<std::int8_t>(filtered))));
}

std::int16_t PaethPredictor16(std::int16_t a, std::int16_t b, std::int16_t c) {
  const auto pa = Abs16(static_cast<std::int16_t>(b - c)), pb = Abs16(static_cast<std::int16_t>(a - c)),
             pc = Abs16(static_cast<std::int16_t>(a + b - 2 * c));
  const auto useA = static_cast<std::int16_t>(-((pa <= pb) & (pa <= pc)));
  const auto useB = static_cast<std::int16_t>(-(pb <= pc));
  auto predicted = static_cast<std::int16_t>(c + ((b - c) & useB));
  return static_cast<std::int16_t>(predicted + ((a - predicted) & useA));
}

// Each byte less predict(left, above, above left); the first pixel has
// zeros on its left.
template <typename Predict>
void FilterBytes(const std::uint8_t* raw, const std::uint8_t* above, std::size_t size, std::uint8_t* out,
                 Predict predict) {
  const std::size_t first = size < kPixelBytes ? size : kPixelBytes;
  for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(raw[i] - predict(0, above[i], 0));
  for (std::size_t i = first; i < size; ++i) {
    out[i] = static_cast<std::uint8_t>(raw[i] - predict(raw[i - 3], above[i], above[i - 3]));
  }
}

}  // namespace

void FilterPngRow(PngFilter filter, const std::uint8_t* raw, const std::uint8_t* above, std::size_t size,
                  std::uint8_t* out) {
  switch (filter) {
    case PngFilter::None: std::memcpy(out, raw, size); break;
    case PngFilter::Sub: FilterBytes(raw, above, size, out, [](int a, int, int) { return a; }); break;
    case PngFilter::Up: FilterBytes(raw, above, size, out, [](int, int b, int) { return b; }); break;
    case PngFilter::Average: FilterBytes(raw, above, size, out, [](int a, int b, int) { return (a + b) / 2; }); break;
    case PngFilter::Paeth: FilterBytes(raw, above, size, out, PaethPredictor); break;
  }
}

PngFilterCosts PngFilterCostsOf(const std::uint8_t* raw, const std::uint8_t* above, std::size_t begin,
                                std::size_t end) {
  PngFilterCosts costs{};
  std::size_t i = begin;
  for (; i < end && i < kPixelBytes; ++i) {
    const int x = raw[i], b = above[i];
    const int filtered[5] = {x, x, x - b, x - b / 2, x - PaethPredictor(0, b, 0)};
    for (std::size_t f = 0; f < costs.size(); ++f) costs[f] += Magnitude(filtered[f]);
  }
  // The rest in pieces whose 16-bit sums cannot overflow (at most 128 a
  // byte), so that the loop runs in 16-bit vector lanes.
  constexpr std::size_t kPieceBytes = 256;
  for (std::size_t start = i; start < end; start += kPieceBytes) {
    const std::size_t stop = end - start < kPieceBytes ? end : start + kPieceBytes;
    std::uint16_t none = 0, sub = 0, up = 0, average = 0, paeth = 0;
    for (std::size_t k = start; k < stop; ++k) {
      const std::int16_t x = raw[k], a = raw[k - 3], b = above[k], c = above[k - 3];
      none = static_cast<std::uint16_t>(none + Magnitude16(x));
      sub = static_cast<std::uint16_t>(sub + Magnitude16(static_cast<std::int16_t>(x - a)));
      up = static_cast<std::uint16_t>(up + Magnitude16(static_cast<std::int16_t>(x - b)));
      average = static_cast<std::uint16_t>(average + Magnitude16(static_cast<std::int16_t>(x - ((a + b) >> 1))));
      paeth = static_cast<std::uint16_t>(paeth + Magnitude16(static_cast<std::int16_t>(x - PaethPredictor16(a, b, c))));
    }
    costs[0] += none;
    costs[1] += sub;
    costs[2] += up;
    costs[3] += average;
    costs[4] += paeth;
  }
  return costs;
}

PngFilter CheapestPngFilter(const PngFilterCosts& costs) {
  std::size_t best = 0;
  for (std::size_t f = 1; f < costs.size(); ++f) {
    if (costs[f] < costs[best]) best = f;
  }
  return static_cast<PngFilter>(best);
}

}  // namespace mosalith
