// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How large a written picture prints: the resolution every file carries,
// and lengths in millimetres, centimetres or inches, and paper formats,
// turned into whole pixels at that resolution. Plain C++.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mosalith {

// A screen's resolution: what a file carries when nobody chose another.
inline constexpr int kScreenDotsPerInch = 96;
inline constexpr int kMinDotsPerInch = 10;
inline constexpr int kMaxDotsPerInch = 2400;

// A PDF page may be at most 200 inches on a side, the format's own limit;
// an SVG page keeps to it too.
inline constexpr int kMaxPageInches = 200;

// The resolution as PNG and BMP store it: pixels per metre, rounded to the
// nearest whole number (96 dpi is 3780).
std::uint32_t PixelsPerMetre(int dotsPerInch);

enum class LengthUnit { Pixel, Millimetre, Centimetre, Inch };

// A length held exactly as it was written: a whole number of steps of
// 10^-decimals of the unit, so "29.7" cm is 297 steps of a tenth. Steps
// below 10^12 and at most 6 decimals keep every product below exact.
struct Length {
  std::int64_t steps = 0;
  int decimals = 0;
  LengthUnit unit = LengthUnit::Pixel;
  friend bool operator==(const Length&, const Length&) = default;
};

// A length typed as a decimal number (in a field that shows so many
// decimals), held exactly at those decimals.
Length DecimalLength(double value, int decimals, LengthUnit unit);

// The length in whole pixels at the resolution: its inches times the dpi,
// rounded to the nearest whole pixel, a half to the even one. Exact: 25.4 mm
// are one inch, and no floating point is involved.
std::int64_t PixelsOf(const Length& length, int dotsPerInch);

// The other way round, for showing a size: pixels as a length in the unit.
double LengthOf(std::int64_t pixels, LengthUnit unit, int dotsPerInch);

enum class Paper { A5, A4, A3, A2, A1, Letter, Legal };

struct PaperFormat {
  Paper paper;
  std::string_view name;   // as the renderer's --paper takes it: "a4"
  std::string_view label;  // as the export dialog shows it: "A4"
  Length width, height;    // upright (portrait)
};

// The formats in the order of --help and the export dialog.
std::span<const PaperFormat> PaperFormats();
const PaperFormat& FormatOf(Paper paper);

// The format named so, in any letter case, or nothing.
std::optional<Paper> FindPaper(std::string_view name);

struct PixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  friend bool operator==(PixelSize, PixelSize) = default;
};

// The paper in whole pixels at the resolution, upright or on its side
// (landscape: the longer side across).
PixelSize PaperPixels(Paper paper, bool landscape, int dotsPerInch);

}  // namespace mosalith
