// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's command line.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/pattern_design.h"
#include "pattern/repeat_layout.h"
#include "pictures/print_size.h"

namespace mosalith {

// Bad arguments; what() is the one-line reason shown above the usage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Elements: the pattern's symmetry elements as an SVG document.
enum class RenderView { Pattern, Tile, Original, Source, Sheet, Elements };

struct RenderOptions {
  bool help = false;
  bool version = false;  // --version anywhere among the options: the version alone
  bool sync = true;  // the output waits until it has reached the disk
  // --method, --fields, or --group or --frieze with --scale and --resample;
  // for the sheet, how its groups take their tile (the first group's, at
  // scale 1).
  PatternDesign design;
  bool overlay = false;  // --overlay elements: the symmetry elements drawn onto the picture
  int cutX = 0;
  int cutY = 0;
  RenderView view = RenderView::Pattern;
  std::optional<PatternSize> size;         // the pattern continued over this size, when --size or --paper was given
                                           // (a frieze's height is always its band's)
  int dotsPerInch = kScreenDotsPerInch;    // --dpi: the resolution every output says, and of --size in units
  RepeatLayout repeat = RepeatLayout::Straight;  // --repeat: the layout of the pattern's units
  std::optional<std::string> sampleEntry;  // the catalogue entry ("Felsendom\t62") when --sample was given
  std::string input;                       // the picture file otherwise (--view elements reads none)
  std::string output;
};

// The usage text, ending in a newline; it lists the samples of the catalogue.
std::string UsageText(const std::vector<std::string>& catalogue);

// Parses the arguments after the program name. Options may come before,
// between or after the operands, as "--name value" or "--name=value"; "--"
// ends the options. --version before "--" wins over every other argument,
// good or bad. A sample is found by its display name or its number,
// without regard to letter case. Throws UsageError.
RenderOptions ParseRenderArguments(std::span<const std::string_view> args, const std::vector<std::string>& catalogue);

// The catalogue entry whose display name or number is name (letter case
// ignored), or nothing.
std::optional<std::string> FindSampleEntry(std::string_view name, const std::vector<std::string>& catalogue);

}  // namespace mosalith
