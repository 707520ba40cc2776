// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG's row filters for 8-bit RGB rows: each byte less a prediction from
// the same byte of the pixel to its left, above it and above-left, and the
// usual heuristic's measure for picking one filter per row.

#include <array>
#include <cstddef>
#include <cstdint>

namespace mosalith {

// In the order of their type bytes.
enum class PngFilter : std::uint8_t { None, Sub, Up, Average, Paeth };

// Filters size bytes (three per pixel) of raw under above (zeros above the
// picture's first row); the first pixel has zeros on its left.
void FilterPngRow(PngFilter filter, const std::uint8_t* raw, const std::uint8_t* above, std::size_t size,
                  std::uint8_t* out);

// The heuristic's measure of each filter, in type order: the sum of the
// magnitudes of the filtered bytes read as signed.
using PngFilterCosts = std::array<std::uint64_t, 5>;

// The costs of bytes begin .. end - 1 of a row filtered as FilterPngRow does.
PngFilterCosts PngFilterCostsOf(const std::uint8_t* raw, const std::uint8_t* above, std::size_t begin,
                                std::size_t end);

// The filter of least cost; of equal ones the first.
PngFilter CheapestPngFilter(const PngFilterCosts& costs);

}  // namespace mosalith
