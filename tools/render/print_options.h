// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's options for printing at a real size: --dpi, --size in
// pixels or in millimetres, centimetres or inches, --paper, --repeat.

#include <optional>
#include <string>
#include <string_view>

#include "pattern/pattern_design.h"
#include "pattern/repeat_layout.h"
#include "pictures/picture_writer.h"
#include "pictures/print_size.h"

namespace mosalith {

// --dpi N: a whole number from 10 to 2400. Throws UsageError.
int ParseDotsPerInch(std::string_view text);

// A size as given, before the resolution is known: two lengths in one
// unit, or a width alone.
struct SizeRequest {
  std::string given;  // the option as typed, for messages: "--paper a4,landscape"
  Length width;
  std::optional<Length> height;  // none for "--size W", a frieze's width
};

// --size: "WxH" in whole pixels, or "WxHmm", "WxHcm", "WxHin" with
// decimals after a point ("21x29.7cm"); the unit may stand after each side
// ("21cmx29.7cm") but must be the same. A width alone ("700", "30cm") is
// taken too, for a frieze. Throws UsageError.
SizeRequest ParseSizeRequest(std::string_view text);

// --paper: a5, a4, a3, a2, a1, letter or legal in any letter case,
// upright, or on its side with ",landscape". Throws UsageError.
SizeRequest ParsePaperRequest(std::string_view text);

// --repeat: straight, half-drop or half-brick. Throws UsageError.
RepeatLayout ParseRepeatLayout(std::string_view text);

// The size in whole pixels at the resolution (PixelsOf), at least one a
// side and within what the output may hold: 16384 pixels a side for a
// PNG, JPEG or bitmap, kMaxPageInches for a PDF or SVG page. A width alone
// is no size here. Throws UsageError.
PatternSize PixelSizeOf(const SizeRequest& request, int dotsPerInch, PictureFileFormat output);

// A frieze's band band pixels high: the width at the resolution, within
// the same limits, from a width alone or with the band's own height.
// Throws UsageError.
PatternSize BandSizeOf(const SizeRequest& request, int band, int dotsPerInch, PictureFileFormat output);

// A page of width x height pixels at the resolution is at most
// kMaxPageInches a side; what names it in the message ("--view tile").
// Throws UsageError.
void CheckPageSize(std::string_view what, std::int64_t width, std::int64_t height, int dotsPerInch);

}  // namespace mosalith
