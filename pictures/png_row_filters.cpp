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
  const auto add = [](std::array<std::uint32_t, 5>& sum, int x, int a, int b, int c) {
    sum[0] += Magnitude(x);
    sum[1] += Magnitude(x - a);
    sum[2] += Magnitude(x - b);
    sum[3] += Magnitude(x - (a + b) / 2);
    sum[4] += Magnitude(x - PaethPredictor(a, b, c));
  };
  // All five sums in one pass, in pieces whose sums fit 32 bits (at most
  // 128 a byte), which the loop adds in vector lanes.
  constexpr std::size_t kPieceBytes = std::size_t{1} << 24;
  PngFilterCosts costs{};
  for (std::size_t start = begin; start < end; start += kPieceBytes) {
    const std::size_t stop = end - start < kPieceBytes ? end : start + kPieceBytes;
    std::array<std::uint32_t, 5> sum{};
    std::size_t i = start;
    for (; i < stop && i < kPixelBytes; ++i) add(sum, raw[i], 0, above[i], 0);
    for (; i < stop; ++i) add(sum, raw[i], raw[i - 3], above[i], above[i - 3]);
    for (std::size_t f = 0; f < costs.size(); ++f) costs[f] += sum[f];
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
