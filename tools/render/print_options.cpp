// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_options.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "render_options.h"

namespace mosalith {
namespace {

// Turns the texts of the printing options into exact lengths, a resolution, a repeat layout and
// sizes in pixels, throwing UsageError for what does not fit. A size passes through two stages:
// ParseSizeRequest or ParsePaperRequest keeps the lengths in their unit, since --dpi may come
// later among the arguments, and PixelSizeOf or BandSizeOf makes pixels of them once resolution
// and output format are known. The option as typed travels along in SizeRequest::given, and the
// second stage counts on its form: option name, one space, value.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// An empty text is no number, so a side left out, as in "x5", fails here; so does a sign or a
// space, which keeps lengths from being negative.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A decimal number with digits either side of an optional point, held
// exactly; at most 7 digits before the point and 6 after (well beyond 200
// inches in any unit), so that no product overflows.
std::optional<Length> Decimal(std::string_view text, LengthUnit unit) {
  const std::size_t point = text.find('.');
  // Without a point, find gives npos and substr takes the whole text.
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // "21" and "21." both leave part empty; the test for a point refuses the second. In "1.2.3" the
  // part is "2.3", which is not all digits.
  if (!AllDigits(whole) || whole.size() > 7 || (point != std::string_view::npos && !AllDigits(part)) ||
      part.size() > 6) {
    return std::nullopt;
  }
  Length length{.steps = 0, .decimals = static_cast<int>(part.size()), .unit = unit};
  // The digits are joined as if there were no point, and decimals says where it stood: "29.7"
  // becomes steps 297 with 1 decimal. With at most 13 digits steps stays below 10^13.
  for (const char digit : std::string(whole) + std::string(part)) length.steps = 10 * length.steps + (digit - '0');
  return length;
}

// The unit a side of --size ends in, taken off it.
std::optional<LengthUnit> TakeUnit(std::string_view& side) {
  constexpr std::pair<std::string_view, LengthUnit> kUnits[] = {
      {"mm", LengthUnit::Millimetre}, {"cm", LengthUnit::Centimetre}, {"in", LengthUnit::Inch}};
  for (const auto& [suffix, unit] : kUnits) {
    // The caller's view is shortened only on a match; "cm" alone leaves an empty text, which
    // Decimal then refuses.
    if (side.ends_with(suffix)) {
      side.remove_suffix(suffix.size());
      return unit;
    }
  }
  return std::nullopt;
}

[[noreturn]] void BadSize(std::string_view text) {
  throw UsageError("--size must be WxH in pixels, each 1 to " + std::to_string(kMaxPatternSide) +
                   ", or WxHmm, WxHcm or WxHin, not " + Quoted(text));
}

std::string Inches(std::int64_t pixels, int dotsPerInch) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(pixels) / dotsPerInch);
  return text;
}

}  // namespace

int ParseDotsPerInch(std::string_view text) {
  // The length is tested before std::stoi, so a long row of digits ends in the UsageError below
  // and not in an out_of_range from stoi.
  if (AllDigits(text) && text.size() <= 4) {
    const int dpi = std::stoi(std::string(text));
    if (dpi >= kMinDotsPerInch && dpi <= kMaxDotsPerInch) return dpi;
  }
  throw UsageError("--dpi must be a whole number from " + std::to_string(kMinDotsPerInch) + " to " +
                   std::to_string(kMaxDotsPerInch) + ", not " + Quoted(text));
}

SizeRequest ParseSizeRequest(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x != std::string_view::npos && text.find('x', x + 1) != std::string_view::npos) BadSize(text);
  std::string_view width = text.substr(0, x);
  std::optional<std::string_view> height;
  if (x != std::string_view::npos) height = text.substr(x + 1);
  const std::optional<LengthUnit> widthUnit = TakeUnit(width);
  // A width alone lends its unit to the missing height, so the comparison below finds the two
  // equal.
  const std::optional<LengthUnit> heightUnit = height ? TakeUnit(*height) : widthUnit;
  // A unit after the height alone holds for both sides: "21x29.7cm" is 21 cm by 29.7 cm. A unit
  // after the width must be repeated, so "21cmx29.7" is refused.
  if (widthUnit && widthUnit != heightUnit) {
    throw UsageError("--size takes one unit for both sides, not " + Quoted(text));
  }
  const LengthUnit unit = heightUnit.value_or(LengthUnit::Pixel);
  const auto side = [&](std::string_view digits) {
    const std::optional<Length> length = Decimal(digits, unit);
    // Pixels take no decimals at all, not even "700.0". A zero passes here and is refused once the
    // size is made pixels.
    if (!length || (unit == LengthUnit::Pixel && length->decimals > 0)) BadSize(text);
    return *length;
  };
  SizeRequest request{.given = "--size " + std::string(text), .width = side(width), .height = std::nullopt};
  if (height) request.height = side(*height);
  return request;
}

SizeRequest ParsePaperRequest(std::string_view text) {
  const std::size_t comma = text.find(',');
  const std::string_view name = text.substr(0, comma);
  const bool landscape = comma != std::string_view::npos;
  const std::optional<Paper> paper = FindPaper(name);
  // A comma promises "landscape", in small letters and with nothing after it; "a4," is refused
  // too.
  if (!paper || (landscape && text.substr(comma + 1) != "landscape")) {
    std::string names;
    for (const PaperFormat& format : PaperFormats()) names += std::string(format.name) + ", ";
    // Takes off the last comma and space; this needs at least one paper in PaperFormats.
    names.resize(names.size() - 2);
    throw UsageError("--paper must be one of " + names + ", with \",landscape\" on its side, not " + Quoted(text));
  }
  const PaperFormat& format = FormatOf(*paper);
  if (landscape) return {.given = "--paper " + std::string(text), .width = format.height, .height = format.width};
  return {.given = "--paper " + std::string(text), .width = format.width, .height = format.height};
}

RepeatLayout ParseRepeatLayout(std::string_view text) {
  if (text == "straight") return RepeatLayout::Straight;
  if (text == "half-drop") return RepeatLayout::HalfDrop;
  if (text == "half-brick") return RepeatLayout::HalfBrick;
  throw UsageError("--repeat must be straight, half-drop or half-brick, not " + Quoted(text));
}

void CheckPageSize(std::string_view what, std::int64_t width, std::int64_t height, int dotsPerInch) {
  // The product is taken in 64 bits and the sides are compared in pixels, so a page of exactly the
  // longest side passes.
  const std::int64_t longest = std::int64_t{kMaxPageInches} * dotsPerInch;
  if (width > longest || height > longest) {
    throw UsageError(std::string(what) + " at " + std::to_string(dotsPerInch) + " dpi is a page of " +
                     Inches(width, dotsPerInch) + " x " + Inches(height, dotsPerInch) +
                     " inches: a PDF or SVG page is at most " + std::to_string(kMaxPageInches) + " inches a side");
  }
}

PatternSize PixelSizeOf(const SizeRequest& request, int dotsPerInch, PictureFileFormat output) {
  // A width alone was let through by ParseSizeRequest for friezes; here it is an error, and the
  // message quotes the value without its option name.
  if (!request.height) BadSize(std::string_view(request.given).substr(request.given.find(' ') + 1));
  const std::int64_t width = PixelsOf(request.width, dotsPerInch), height = PixelsOf(*request.height, dotsPerInch);
  const bool inPixels = request.width.unit == LengthUnit::Pixel, page = IsPageFormat(output);
  const std::string atDpi = inPixels ? "" : " at " + std::to_string(dotsPerInch) + " dpi";
  const std::string pixelRange = "--size must be WxH, each 1 to " + std::to_string(kMaxPatternSide);
  if (width < 1 || height < 1) {
    // The pixel range is named just for raster files, since a page has another upper limit.
    if (inPixels && !page) throw UsageError(pixelRange);
    throw UsageError(request.given + atDpi + " is less than a pixel on a side");
  }
  if (page) {
    CheckPageSize(request.given, width, height, dotsPerInch);
  } else if (width > kMaxPatternSide || height > kMaxPatternSide) {
    if (inPixels) throw UsageError(pixelRange);
    throw UsageError(request.given + atDpi + " is " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels: a PNG, JPEG or bitmap file is at most " + std::to_string(kMaxPatternSide) +
                     " pixels a side");
  }
  // Both limits fit an int: 16384 for a raster file, 200 inches at 2400 dpi, 480000 pixels, for a
  // page.
  return {static_cast<int>(width), static_cast<int>(height)};
}

PatternSize BandSizeOf(const SizeRequest& request, int band, int dotsPerInch, PictureFileFormat output) {
  const std::string_view given = std::string_view(request.given).substr(request.given.find(' ') + 1);
  const std::int64_t width = PixelsOf(request.width, dotsPerInch);
  const bool inPixels = request.width.unit == LengthUnit::Pixel;
  const std::int64_t longest = IsPageFormat(output) ? std::int64_t{kMaxPageInches} * dotsPerInch : kMaxPatternSide;
  // A given height is compared after conversion, so a printed height is taken when it comes to
  // exactly band pixels at this resolution.
  if ((request.height && PixelsOf(*request.height, dotsPerInch) != band) || width < 1 || width > longest) {
    throw UsageError("--size for a frieze is its width W, 1 to " + std::to_string(longest) + " pixels" +
                     (inPixels ? "" : " at " + std::to_string(dotsPerInch) + " dpi") +
                     ", or WxH with H its band's height " + std::to_string(band) + ", not " + Quoted(given));
  }
  // The width is within the limit by now, so this refuses a band too high: 2560 pixels at 10 dpi,
  // where a page may have 2000.
  if (IsPageFormat(output)) CheckPageSize(request.given, width, band, dotsPerInch);
  return {static_cast<int>(width), band};
}

}  // namespace mosalith
