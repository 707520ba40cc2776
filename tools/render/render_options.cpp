// SPDX-License-Identifier: GPL-3.0-or-later
#include "render_options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <utility>

#include "pattern/pattern_design.h"
#include "pattern/wallpaper_groups.h"
#include "pictures/picture_writer.h"
#include "pictures/sample_entry.h"
#include "print_options.h"
#include "text/letter_case.h"

namespace mosalith {
namespace {

// Turns the command line into RenderOptions and builds the text of --help. ParseRenderArguments
// first reads the arguments one by one, noting values and which options were given, and checks
// combinations after the loop, because options may stand in any order. The later steps build on
// each other: the design comes from the chosen options and the view, the output format from the
// operands, the size from design, format and resolution, and the page check from all of these. Bad
// arguments end in a UsageError; --version and --help return early, before those checks.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A whole number in decimal digits with an optional minus sign, nothing else.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so "12a" is caught by stop != end; a
  // number too large for an int is caught by error. A leading plus or space is refused as well.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

int ParseMethod(std::string_view text) {
  const std::optional<int> n = WholeNumber(text);
  // The methods are consecutive whole numbers from kSquareTurn to kTriangleTurn; MethodLines
  // counts through them in the same way. The message spells the range out, so it must change with
  // these constants.
  if (!n || *n < kSquareTurn || *n > kTriangleTurn) {
    throw UsageError("--method must be a whole number from 0 to 5, not " + Quoted(text));
  }
  return *n;
}

FieldCount ParseFields(std::string_view text) {
  if (text == "16") return FieldCount::Sixteen;
  if (text == "36") return FieldCount::ThirtySix;
  throw UsageError("--fields must be 16 or 36, not " + Quoted(text));
}

// Two whole numbers either side of the first separator, as "X,Y" or "WxH".
std::optional<std::pair<int, int>> NumberPair(std::string_view text, char separator) {
  // Split at the first separator: "1,2,3" leaves "2,3" for the second number, which WholeNumber
  // refuses. Negative numbers pass, so the caller must check the range.
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  const std::optional<int> first = WholeNumber(text.substr(0, at));
  const std::optional<int> second = WholeNumber(text.substr(at + 1));
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

void ParseCut(std::string_view text, RenderOptions& options) {
  const auto cut = NumberPair(text, ',');
  if (!cut) throw UsageError("--cut must be two whole numbers X,Y, not " + Quoted(text));
  const auto [x, y] = *cut;
  // The limits keep the 80 x 80 cut-out inside the picture scaled to 480 x 360: 480 - 80 = 400 and
  // 360 - 80 = 280.
  if (x < 0 || x > kMaxCutX || y < 0 || y > kMaxCutY) {
    throw UsageError("--cut X,Y must lie within 0..400 and 0..280, not " + Quoted(text));
  }
  options.cutX = x;
  options.cutY = y;
}

RenderView ParseView(std::string_view text) {
  if (text == "pattern") return RenderView::Pattern;
  if (text == "tile") return RenderView::Tile;
  if (text == "original") return RenderView::Original;
  if (text == "source") return RenderView::Source;
  if (text == "sheet") return RenderView::Sheet;
  if (text == "elements") return RenderView::Elements;
  throw UsageError("--view must be pattern, tile, original, source, sheet or elements, not " + Quoted(text));
}

WallpaperGroup ParseGroup(std::string_view text) {
  const std::optional<WallpaperGroup> group = FindWallpaperGroup(text);
  if (!group) throw UsageError("unknown group " + Quoted(text));
  return *group;
}

FriezeGroup ParseFrieze(std::string_view text) {
  const std::optional<FriezeGroup> frieze = FindFriezeGroup(text);
  if (!frieze) throw UsageError("unknown frieze " + Quoted(text));
  return *frieze;
}

// There is no value for "no overlay": the result is true or a UsageError, and leaving the option
// out is the way to have none.
bool ParseOverlay(std::string_view text) {
  if (text == "elements") return true;
  throw UsageError("--overlay must be elements, not " + Quoted(text));
}

int ParseScale(std::string_view text) {
  const std::optional<int> k = WholeNumber(text);
  // K multiplies both the tile and the scaled picture: at 16 a tile is 1280 pixels and the picture
  // is scaled to 7680 x 5760.
  if (!k || *k < 1 || *k > kMaxDesignScale) {
    throw UsageError("--scale must be a whole number from 1 to 16, not " + Quoted(text));
  }
  return *k;
}

Resampling ParseResampling(std::string_view text) {
  if (text == "box") return Resampling::Box;
  if (text == "nearest") return Resampling::Nearest;
  throw UsageError("--resample must be box or nearest, not " + Quoted(text));
}

// The options that choose the design, as given, with their defaults.
struct DesignOptions {
  int method = kSquareMirrorII;
  // Group and frieze have no default, so an empty optional already says that the option was not
  // given.
  std::optional<WallpaperGroup> group;
  std::optional<FriezeGroup> frieze;
  int scale = 1;
  Resampling resampling = Resampling::Box;
  FieldCount fields = FieldCount::Sixteen;
  // The defaults are values a user may also type: "--method 3" leaves the same method as no option
  // at all. These flags tell the two apart for CheckGroupOptions.
  bool methodGiven = false, scaleGiven = false, resampleGiven = false;
};

// The group options go only where a group's or frieze's pattern is drawn:
// --scale and --resample need --group or --frieze (the sheet, always at
// K = 1, takes --resample).
void CheckGroupOptions(const RenderOptions& options, const DesignOptions& chosen, bool sized) {
  // The sheet has its own rules and returns before the others, which would refuse its --resample
  // for want of a group or frieze.
  if (options.view == RenderView::Sheet) {
    // sized stands for --paper as well as --size.
    if (sized || chosen.scaleGiven) throw UsageError("--view sheet goes with neither --size nor --scale");
    if (chosen.methodGiven) throw UsageError("--view sheet shows the 17 groups: it does not take --method");
    if (chosen.frieze) throw UsageError("--view sheet shows every frieze: it does not take --frieze");
    return;
  }
  // After this test and the next, at most one of method, group and frieze was chosen, which
  // DesignOf relies on when it picks the first that is set.
  if (chosen.frieze && (chosen.group || chosen.methodGiven)) {
    throw UsageError("--frieze cannot be used with --group or --method");
  }
  if (chosen.group && chosen.methodGiven) throw UsageError("--group and --method cannot be used together");
  const bool tiled = chosen.group || chosen.frieze;
  if (chosen.scaleGiven && !tiled) throw UsageError("--scale goes only with --group or --frieze");
  if (chosen.resampleGiven && !tiled) throw UsageError("--resample goes only with --group, --frieze or --view sheet");
}

PatternDesign DesignOf(const DesignOptions& chosen, RenderView view) {
  if (view == RenderView::Sheet) {
    // The sheet draws from the design's tile, so a single group has to supply it; the first of the
    // table does, at K = 1, and carries the resampling and the field count.
    return PatternDesign::OfGroup(WallpaperGroups().front().group, 1, chosen.resampling, chosen.fields);
  }
  if (chosen.frieze) return PatternDesign::OfFrieze(*chosen.frieze, chosen.scale, chosen.resampling, chosen.fields);
  // A method takes neither scale nor resampling. Nothing given is lost by that, because
  // CheckGroupOptions has refused both options without a group or frieze.
  if (!chosen.group) return PatternDesign::OfMethod(chosen.method, chosen.fields);
  return PatternDesign::OfGroup(*chosen.group, chosen.scale, chosen.resampling, chosen.fields);
}

// --size and --paper go with the pattern and its elements; a frieze's
// --size is its width, alone or with the band's own height, and a paper
// (of a page's height) is none.
std::optional<PatternSize> SizeOf(const std::optional<SizeRequest>& request, const RenderOptions& options,
                                  PictureFileFormat format) {
  if (!request) return std::nullopt;
  // The option's name is the part of given before its first space, "--size" or "--paper", for the
  // messages and for the frieze's test below.
  const std::string option = request->given.substr(0, request->given.find(' '));
  if (options.view != RenderView::Pattern && options.view != RenderView::Elements) {
    throw UsageError(option + " goes only with --view pattern or elements");
  }
  // The elements' area is a raster pattern's, whatever file they go to.
  const PictureFileFormat sizedAs = options.view == RenderView::Elements ? PictureFileFormat::Png : format;
  if (!options.design.Frieze()) return PixelSizeOf(*request, options.dotsPerInch, sizedAs);
  // The band's height follows from the design alone, scale included, so it is known before a
  // picture is read.
  const int band = options.design.UnitSize().height;
  // Tested before BandSizeOf, whose message speaks of --size and would mislead someone who typed
  // --paper.
  if (option == "--paper") {
    throw UsageError("--paper cannot be used with --frieze: a frieze is one band high; --size W gives its width");
  }
  return BandSizeOf(*request, band, options.dotsPerInch, sizedAs);
}

// The elements are drawn onto pictures of the pattern, or written as SVG
// on their own: never onto the picture as loaded or the original view.
void CheckElementOptions(const RenderOptions& options) {
  if (!options.overlay) return;
  // --view elements has its own message below, because there the elements are the output itself.
  if (options.view == RenderView::Source || options.view == RenderView::Original) {
    throw UsageError("--overlay draws onto the pattern, its tile or the sheet, not onto --view source or original");
  }
  if (options.view == RenderView::Elements) throw UsageError("--overlay goes with pictures, not with --view elements");
}

// OUTPUT, and INPUT unless a sample is named; the output's format. The
// elements need no picture: with --view elements INPUT may be left out, and
// OUTPUT is their SVG, not a page.
PictureFileFormat TakeOperands(const std::vector<std::string_view>& operands, RenderOptions& options) {
  // A sample takes the place of INPUT, which leaves OUTPUT as the one operand.
  const std::size_t most = options.sampleEntry ? 1 : 2;
  const std::size_t least = options.view == RenderView::Elements ? 1 : most;
  if (operands.size() < least) {
    // A single operand where two are needed counts as INPUT, so the message asks for OUTPUT.
    throw UsageError(operands.empty() && least == 2 ? "missing operands INPUT and OUTPUT" : "missing operand OUTPUT");
  }
  if (operands.size() > most) {
    throw UsageError(options.sampleEntry ? "too many operands: with --sample only OUTPUT is given"
                                         : "too many operands: only INPUT and OUTPUT are given");
  }
  // With --view elements and two operands INPUT is still stored, though Render draws the elements
  // without loading it.
  if (operands.size() == 2) options.input = operands.front();
  // least is 1 or 2, so there is a last operand here.
  options.output = operands.back();
  const std::optional<PictureFileFormat> format = PictureFileFormatFor(options.output);
  if (options.view == RenderView::Elements) {
    // An empty optional differs from Svg, so a name with an unknown ending is refused here too;
    // after both branches format holds a value and may be dereferenced.
    if (format != PictureFileFormat::Svg) {
      throw UsageError("--view elements writes SVG: OUTPUT must end in .svg, not " + Quoted(options.output));
    }
  } else if (!format) {
    throw UsageError("OUTPUT must end in .png, .jpg, .jpeg, .bmp, .pdf or .svg, not " + Quoted(options.output));
  }
  return *format;
}

// A page of the pattern at the window's size, or of its tile, whose size
// the design knows before any picture is read, within a page's limit (the
// larger ones a unit at scale 16 may have at a low resolution). A picture's
// own size is known only once it is loaded, and the writer refuses it then.
void CheckPageOfTheView(const RenderOptions& options, PictureFileFormat format) {
  // A size that was given has been held against the page limit by SizeOf. What is left are the
  // sizes the design sets by itself.
  if (!IsPageFormat(format) || options.size) return;
  const PatternDesign& design = options.design;
  if (options.view == RenderView::Tile) {
    // The layout is taken into account first, since a half-drop or half-brick unit may be larger
    // than the design's own.
    const PatternPeriod unit = UnitSizeInLayout(design.UnitSize(), options.repeat);
    CheckPageSize("--view tile", unit.width, unit.height, options.dotsPerInch);
  } else if (options.view == RenderView::Pattern) {
    // A view of 320 pixels at K = 16 is 5120 pixels a side: 512 inches at 10 dpi, which is
    // refused, but about 53 inches at 96 dpi.
    const PatternSize size = design.SizeAsInWindow();
    CheckPageSize("the pattern", size.width, size.height, options.dotsPerInch);
  }
}

// Text as wide as it shows: UTF-8 bytes that continue a character take no column.
std::size_t Columns(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // In UTF-8 a continuing byte has 10 as its two top bits, so masking with 0xC0 gives 0x80. An
    // "ü" is two bytes, of which the first counts and the second does not: one column.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string PaddedTo(std::string_view text, std::size_t columns) {
  std::string padded(text);
  // Text that fills its column or runs over is not cut and still gets one space, so it does not
  // run into the next column. "0 Quadrat - Drehung" shows 19 columns wide and gets 7 spaces to
  // reach 26.
  padded.append(columns > Columns(text) ? columns - Columns(text) : 1, ' ');
  return padded;
}

// The methods, one to a line: "0 Quadrat - Drehung       p4 (442)".
std::string MethodLines() {
  std::string lines;
  // Both ends belong to the range, so the last method is listed as well.
  for (int method = kSquareTurn; method <= kTriangleTurn; ++method) {
    const DesignNames names = PatternDesign::OfMethod(method, FieldCount::Sixteen).Names();
    lines += "                    " + PaddedTo(std::to_string(method) + " " + std::string(names.name), 26) +
             names.SymbolAndOrbifold() + "\n";
  }
  return lines;
}

// The groups or friezes, two lines each: the symbol, the orbifold
// signature and what repeats in it in English, then in German.
std::string DesignLines(const std::vector<PatternDesign>& designs) {
  std::string lines;
  for (const PatternDesign& design : designs) {
    const DesignNames names = design.Names();
    // Four spaces, a column of 6 and one of 8 put the English text at column 18, and the German
    // line below starts with 18 spaces to stand under it. A change to one width needs the same
    // change there.
    lines += "    " + PaddedTo(names.symbol, 6) + PaddedTo(names.orbifold, 8) + std::string(names.english) + "\n";
    lines += "                  " + std::string(names.german) + "\n";
  }
  return lines;
}

std::string GroupLines() {
  std::vector<PatternDesign> designs;
  // The lines follow the library's table and its order, so a group added there shows up in the
  // help text without a change here. FriezeLines does the same for the friezes.
  for (const WallpaperGroupInfo& info : WallpaperGroups()) designs.push_back(PatternDesign::OfGroup(info.group));
  return DesignLines(designs);
}

std::string FriezeLines() {
  std::vector<PatternDesign> designs;
  for (const FriezeGroupInfo& info : FriezeGroups()) designs.push_back(PatternDesign::OfFrieze(info.group));
  return DesignLines(designs);
}

}  // namespace

std::string UsageText(const std::vector<std::string>& catalogue) {
  std::string samples;
  // Counts what stands on the current line after its indent, in bytes.
  std::size_t lineLength = 0;
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const SampleEntry entry = ParseSampleEntry(catalogue[i]);
    std::string item(entry.name);
    if (entry.number) item += " (" + std::string(*entry.number) + ")";
    // The comma belongs to the item before it, so it is counted in the width and stays at the end
    // of a line when the next item wraps.
    if (i + 1 < catalogue.size()) item += ",";
    // The added 1 is the space before the item. At length 70 an item of 5 makes 76 and stays,
    // while one of 6 makes 77 and starts a new line. The first item of a line is placed whatever
    // its length, so no line is left empty.
    if (lineLength > 0 && lineLength + 1 + item.size() > 76) {
      // The indent is the same as that of the first sample line in the text below, so the lines
      // stand under each other.
      samples += "\n                    ";
      lineLength = 0;
    } else if (lineLength > 0) {
      samples += " ";
      ++lineLength;
    }
    samples += item;
    lineLength += item.size();
  }
  // The numbers in this text are typed in, not taken from the constants that the parsers check
  // against. Whoever changes a limit, a default or an option name has to change it here as well.
  return "Usage: mosalith-render [--method N | --group NAME | --frieze NAME] [--scale K]\n"
         "                       [--resample R] [--fields 16|36] [--cut X,Y]\n"
         "                       [--size WxH | --paper P] [--dpi N] [--repeat R]\n"
         "                       [--view pattern|tile|original|source|sheet|elements]\n"
         "                       [--overlay elements] [--no-sync]\n"
         "                       (--sample NAME | INPUT) OUTPUT\n"
         "\n"
         "Builds a Mosalith pattern (or the original view) from a picture file or a\n"
         "built-in sample and writes it to OUTPUT, a .png, .jpg (.jpeg) or .bmp file,\n"
         "or a .pdf or .svg page of its printed size that holds its repeat unit once;\n"
         "or the pattern's symmetry elements, to an .svg file.\n"
         "\n"
         "  --method N      the method, 0 to 5 (default 3), with its symmetry group:\n" +
         MethodLines() +
         "  --group NAME    instead of a method, a wallpaper group, in any letter case;\n"
         "                  each with its orbifold signature and what repeats in it:\n" +
         GroupLines() +
         "  --frieze NAME   instead of a method, a frieze: a band for borders, one tile\n"
         "                  high (two with a mirror along it), in any letter case:\n" +
         FriezeLines() +
         "  --scale K       with --group or --frieze: the cut-out taken from the picture\n"
         "                  at full resolution, scaled to 480 K x 360 K; a tile of 80 K\n"
         "                  pixels, a pattern K times the view's size; K 1..16 (default 1)\n"
         "  --resample R    with --group, --frieze or --view sheet: box (default), each\n"
         "                  pixel the mean of the picture under it; nearest, the\n"
         "                  picture's pixel under its centre, as the window shows it\n"
         "  --fields 16|36  16 fields: 320 x 320 pixels (default); 36 fields: 480 x 480\n"
         "  --cut X,Y       top-left corner of the 80 x 80 cut-out in the picture scaled\n"
         "                  to 480 x 360; X 0..400, Y 0..280 (default 0,0)\n"
         "  --size WxH      the pattern continued over W x H pixels, each 1 to 16384; its\n"
         "                  top-left part is the view's pattern (default: the view's size);\n"
         "                  or a printed size WxHmm, WxHcm or WxHin (21x29.7cm), made\n"
         "                  whole pixels at --dpi; a page may be 200 inches a side;\n"
         "                  for a frieze --size W (or Wmm, Wcm, Win) is the band's\n"
         "                  length, its height always the band's own\n"
         "  --paper P       the size of a paper at --dpi: a5, a4, a3, a2, a1, letter or\n"
         "                  legal, upright, or on its side with ,landscape (a4,landscape)\n"
         "  --dpi N         the resolution that OUTPUT says and printed sizes are made at,\n"
         "                  10 to 2400 (default 96)\n"
         "  --repeat R      how the units are laid out: straight (default); half-drop,\n"
         "                  every other column half a unit lower; half-brick, every\n"
         "                  other row half a unit further right\n"
         "  --view VIEW     pattern (default); tile: the pattern's seamless repeat unit;\n"
         "                  original: the 480 x 360 view with the red frame; source:\n"
         "                  the picture as loaded, at its own size; sheet: the 17 groups\n"
         "                  and the 7 friezes from this cut-out, side by side, named;\n"
         "                  elements: the pattern's mirrors, glides, turn centres, repeat\n"
         "                  unit and a fundamental domain as SVG (OUTPUT ends in .svg;\n"
         "                  INPUT may be left out)\n"
         "  --overlay elements  those elements drawn onto the pattern, its tile or the\n"
         "                  sheet: mirrors solid, glides dashed, turn centres by order\n"
         "  --sample NAME   a built-in sample, by name or number, instead of INPUT:\n"
         "                    " + samples + "\n"
         "  INPUT           a JPEG, Windows bitmap or PNG file, known by its first\n"
         "                  bytes (any other file goes by its name)\n"
         "  --no-sync       do not wait until OUTPUT has reached the disk: faster, but a\n"
         "                  power cut soon after may leave it empty or partial\n"
         "  --help          show this text\n"
         "  --version       show the program's version\n"
         "\n"
         "Exit status: 0 written; 1 the picture could not be loaded or the file not\n"
         "written; 2 bad arguments.\n";
}

std::optional<std::string> FindSampleEntry(std::string_view name, const std::vector<std::string>& catalogue) {
  for (const std::string& entry : catalogue) {
    const SampleEntry sample = ParseSampleEntry(entry);
    const std::string_view number = sample.number.value_or(std::string_view());
    // A name matches in any letter case, a number as written. The test for an empty number keeps
    // an empty name from matching an entry that has none. The first match wins, and the whole
    // catalogue entry is returned, from which the resource name is made later.
    if (EqualsIgnoringCase(name, sample.name) || (!number.empty() && name == number)) return entry;
  }
  return std::nullopt;
}

RenderOptions ParseRenderArguments(std::span<const std::string_view> args, const std::vector<std::string>& catalogue) {
  RenderOptions options;
  const auto optionsEnd = std::find(args.begin(), args.end(), "--");
  // Looked for ahead of the loop, so --version wins over --help and over bad arguments wherever
  // they stand. After "--" it is an operand like others.
  if (std::find(args.begin(), optionsEnd, "--version") != optionsEnd) {
    options.version = true;
    return options;
  }
  DesignOptions chosen;
  std::optional<SizeRequest> sizeRequest;
  // Straight is the default layout too, so the value alone would not show that --repeat was given.
  bool repeatGiven = false;
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An empty argument and a lone "-" are operands, not options; after "--" so is a name that
    // starts with a dash. A second "--" ends up here as well, because optionsEnded is tested
    // first.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      // Unlike --version this is met in order: a bad option before it is reported instead, while
      // what follows it is not read.
      options.help = true;
      return options;
    }
    if (arg == "--no-sync") {
      options.sync = false;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Without an equals sign, npos makes the name the whole argument. With several, the first one
    // splits, so a value may contain others.
    const std::string_view name = arg.substr(0, equals);
    constexpr std::string_view kOptionNames[] = {"--method", "--group",  "--frieze", "--scale", "--resample",
                                                  "--fields", "--cut",    "--size",   "--view",  "--overlay",
                                                  "--sample", "--dpi",    "--paper",  "--repeat"};
    // Checked before a value is taken, so an unknown last option is called unknown rather than in
    // need of a value. The chain below relies on it too: its final else can mean nothing but
    // --sample. A new option with a value needs an entry here and a branch there.
    if (std::find(std::begin(kOptionNames), std::end(kOptionNames), name) == std::end(kOptionNames)) {
      throw UsageError("unknown option " + Quoted(name));
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is the value even if it starts with a dash: "--cut -5,3" reaches
      // ParseCut, which names the allowed range. Advancing i keeps the value from being read again
      // as an argument.
      value = args[++i];
    } else {
      throw UsageError("option " + std::string(name) + " needs a value");
    }
    if (name == "--method") {
      // An option given twice simply overwrites: the last value counts, though the earlier ones
      // must have been valid as well.
      chosen.method = ParseMethod(value);
      chosen.methodGiven = true;
    } else if (name == "--group") {
      chosen.group = ParseGroup(value);
    } else if (name == "--frieze") {
      chosen.frieze = ParseFrieze(value);
    } else if (name == "--overlay") {
      options.overlay = ParseOverlay(value);
    } else if (name == "--scale") {
      chosen.scale = ParseScale(value);
      chosen.scaleGiven = true;
    } else if (name == "--resample") {
      chosen.resampling = ParseResampling(value);
      chosen.resampleGiven = true;
    } else if (name == "--fields") {
      chosen.fields = ParseFields(value);
    } else if (name == "--cut") {
      ParseCut(value, options);
    } else if (name == "--size" || name == "--paper") {
      SizeRequest request = name == "--size" ? ParseSizeRequest(value) : ParsePaperRequest(value);
      // Repeating the same option is allowed and the later one counts; mixing the two is refused,
      // whichever comes first. The space added to the name makes the comparison cover the whole
      // name in given.
      if (sizeRequest && !sizeRequest->given.starts_with(std::string(name) + " ")) {
        throw UsageError("--size and --paper cannot be used together");
      }
      sizeRequest = std::move(request);
    } else if (name == "--dpi") {
      options.dotsPerInch = ParseDotsPerInch(value);
    } else if (name == "--repeat") {
      options.repeat = ParseRepeatLayout(value);
      repeatGiven = true;
    } else if (name == "--view") {
      options.view = ParseView(value);
    } else {
      options.sampleEntry = FindSampleEntry(value, catalogue);
      if (!options.sampleEntry) throw UsageError("unknown sample " + Quoted(value));
    }
  }

  // Must come before DesignOf, which picks by a fixed order of precedence and would silently drop
  // one of two conflicting choices.
  CheckGroupOptions(options, chosen, sizeRequest.has_value());
  options.design = DesignOf(chosen, options.view);
  // Tests whether the option was given, so even "--repeat straight" is refused for a view that
  // shows no repeat.
  if (repeatGiven && options.view != RenderView::Pattern && options.view != RenderView::Tile &&
      options.view != RenderView::Elements) {
    throw UsageError("--repeat goes only with --view pattern, tile or elements");
  }
  // Here the value counts instead: "--repeat straight" is what a band does anyway and passes.
  if (options.design.Frieze() && options.repeat != RepeatLayout::Straight) {
    throw UsageError("--repeat half-drop or half-brick cannot be used with --frieze: a band repeats along its length only");
  }
  CheckElementOptions(options);
  // The operands come before the size, because the output format decides whether the limit is in
  // pixels or in inches of a page.
  const PictureFileFormat format = TakeOperands(operands, options);
  options.size = SizeOf(sizeRequest, options, format);
  // Comes last, since it needs options.size to tell a size that was asked for from the design's
  // own.
  CheckPageOfTheView(options, format);
  return options;
}

}  // namespace mosalith
