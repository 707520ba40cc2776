// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_size.h"

#include <array>
#include <cmath>

#include "text/letter_case.h"

namespace mosalith {
namespace {

// Inches per step of a unit, as the fraction numerator / denominator:
// 1 mm is 10 / 254 inch.
struct Fraction {
  std::int64_t numerator, denominator;
};

// Exact fractions let PixelsOf stay in whole numbers. A pixel has no fixed size in inches, so
// callers deal with LengthUnit::Pixel before asking; the {1, 1} it gets here would scale it as an
// inch.
Fraction InchesPerUnit(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Millimetre: return {10, 254};
    case LengthUnit::Centimetre: return {100, 254};
    case LengthUnit::Inch: return {1, 1};
    case LengthUnit::Pixel: break;
  }
  return {1, 1};
}

// An exponent of 0 or less gives 1; above 18 the result no longer fits 64 bits.
std::int64_t PowerOfTen(int exponent) {
  std::int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// n / d for n >= 0, d > 0, to the nearest whole number, a half to the even one.
std::int64_t RoundedQuotient(std::int64_t n, std::int64_t d) {
  // Comparing twice the remainder with d avoids fractions: 5 / 2 ties and stays at the even 2, 7 /
  // 2 ties and goes from 3 to 4.
  const std::int64_t q = n / d, twice = 2 * (n % d);
  if (twice > d || (twice == d && q % 2 != 0)) return q + 1;
  return q;
}

constexpr Length Mm(std::int64_t tenths) { return {tenths, 1, LengthUnit::Millimetre}; }
constexpr Length In(std::int64_t tenths) { return {tenths, 1, LengthUnit::Inch}; }

// FormatOf indexes this table by the enum's value, so the rows must stay in the order of Paper.
constexpr std::array<PaperFormat, 7> kPapers = {{
    {Paper::A5, "a5", "A5", Mm(1480), Mm(2100)},
    {Paper::A4, "a4", "A4", Mm(2100), Mm(2970)},
    {Paper::A3, "a3", "A3", Mm(2970), Mm(4200)},
    {Paper::A2, "a2", "A2", Mm(4200), Mm(5940)},
    {Paper::A1, "a1", "A1", Mm(5940), Mm(8410)},
    {Paper::Letter, "letter", "Letter", In(85), In(110)},
    {Paper::Legal, "legal", "Legal", In(85), In(140)},
}};

}  // namespace

std::uint32_t PixelsPerMetre(int dotsPerInch) {
  // A metre is 10000 / 254 inches.
  return static_cast<std::uint32_t>(RoundedQuotient(std::int64_t{dotsPerInch} * 10000, 254));
}

// A half is rounded away from zero here, unlike in RoundedQuotient: 2.5 with no decimals becomes 3
// steps.
Length DecimalLength(double value, int decimals, LengthUnit unit) {
  return {std::llround(value * static_cast<double>(PowerOfTen(decimals))), decimals, unit};
}

// All factors are multiplied before the one division, so rounding happens once: 210.0 mm at 300
// dpi is 2100 * 300 * 10 / (10 * 254) = 2480.3, giving 2480.
std::int64_t PixelsOf(const Length& length, int dotsPerInch) {
  const std::int64_t scale = PowerOfTen(length.decimals);
  if (length.unit == LengthUnit::Pixel) return RoundedQuotient(length.steps, scale);
  const Fraction inches = InchesPerUnit(length.unit);
  return RoundedQuotient(length.steps * dotsPerInch * inches.numerator, scale * inches.denominator);
}

// The result is not rounded, so a length turned into pixels comes back only nearly: 2480 pixels at
// 300 dpi are about 209.97 mm. Except for pixels, dotsPerInch must not be 0.
double LengthOf(std::int64_t pixels, LengthUnit unit, int dotsPerInch) {
  if (unit == LengthUnit::Pixel) return static_cast<double>(pixels);
  const Fraction inches = InchesPerUnit(unit);
  return static_cast<double>(pixels) * static_cast<double>(inches.denominator) /
         (static_cast<double>(inches.numerator) * dotsPerInch);
}

std::span<const PaperFormat> PaperFormats() { return kPapers; }

const PaperFormat& FormatOf(Paper paper) { return kPapers[static_cast<std::size_t>(paper)]; }

std::optional<Paper> FindPaper(std::string_view name) {
  for (const PaperFormat& format : kPapers) {
    if (EqualsIgnoringCase(name, format.name)) return format.paper;
  }
  return std::nullopt;
}

// Sides are rounded upright and then swapped, so both orientations have the same two pixel counts:
// Letter at 300 dpi is 2550 x 3300 or 3300 x 2550.
PixelSize PaperPixels(Paper paper, bool landscape, int dotsPerInch) {
  const PaperFormat& format = FormatOf(paper);
  const PixelSize upright{PixelsOf(format.width, dotsPerInch), PixelsOf(format.height, dotsPerInch)};
  return landscape ? PixelSize{upright.height, upright.width} : upright;
}

}  // namespace mosalith
