// SPDX-License-Identifier: GPL-3.0-or-later
#include "render_command.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pictures/sample_entry.h"

namespace mosalith {
namespace {

bool PlainInShell(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("@%+=:,./_-").find(c) != std::string_view::npos;
}

// Single quotes keep every byte as it is but the quote itself, which ends
// them, is written as an escaped quote between two quoted parts.
std::string SingleQuoted(std::string_view text, std::string_view (*escape)(char, char*) = nullptr) {
  std::string quoted = "'";
  char buffer[8];
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else if (escape) {
      quoted += escape(c, buffer);
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// One byte of a printf format that gives the byte back: controls and bytes
// above ASCII as three octal digits, % and \ doubled.
std::string_view PrintfByte(char c, char* buffer) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == '%') return "%%";
  if (c == '\\') return "\\\\";
  if (byte < 0x20 || byte >= 0x7F) {
    std::snprintf(buffer, 8, "\\%03o", byte);
    return buffer;
  }
  buffer[0] = c;
  buffer[1] = '\0';
  return buffer;
}

void AddDesign(std::vector<std::string>& words, const PatternDesign& design) {
  const auto fields = [&design] { return design.Fields() == FieldCount::ThirtySix ? "36" : "16"; };
  std::visit(ByKind{[&](PatternMethod method) {
                      words.insert(words.end(), {"--method", std::to_string(method), "--fields", fields()});
                    },
                    [&](auto /* a group or a frieze */) {
                      words.insert(words.end(), {design.Frieze() ? "--frieze" : "--group", ShellWord(design.Names().name),
                                                 "--scale", std::to_string(design.Scale())});
                      if (design.HowResampled() == Resampling::Nearest) words.insert(words.end(), {"--resample", "nearest"});
                      // Without pixels of its own here, but part of the design: as in the window.
                      if (design.Fields() == FieldCount::ThirtySix) words.insert(words.end(), {"--fields", "36"});
                    }},
             design.What());
}

std::string_view RepeatName(RepeatLayout repeat) {
  switch (repeat) {
    case RepeatLayout::Straight: return "straight";
    case RepeatLayout::HalfDrop: return "half-drop";
    case RepeatLayout::HalfBrick: return "half-brick";
  }
  return "straight";
}

std::string_view UnitSuffix(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Millimetre: return "mm";
    case LengthUnit::Centimetre: return "cm";
    case LengthUnit::Inch: return "in";
    case LengthUnit::Pixel: break;
  }
  return "";
}

// The length's digits as --size takes them, without trailing zeros after
// the point: 2970 steps of a tenth are "297", 2105 are "210.5".
std::string DecimalText(const Length& length) {
  std::string digits = std::to_string(length.steps);
  const auto decimals = static_cast<std::size_t>(length.decimals);
  if (decimals == 0) return digits;
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - decimals), part = digits.substr(digits.size() - decimals);
  while (!part.empty() && part.back() == '0') part.pop_back();
  return part.empty() ? whole : whole + "." + part;
}

// "297mm": the length as --size takes it.
std::string LengthText(const Length& length) { return DecimalText(length) + std::string(UnitSuffix(length.unit)); }

// A frieze's --size is its band's length alone (its height is the band's):
// the paper's length across where it gives the pixels, else the width
// field's length, else pixels.
void AddBandLength(std::vector<std::string>& words, int width, const SizeWording& wording, int dotsPerInch) {
  std::optional<Length> length;
  if (wording.paper) {
    const PaperFormat& format = FormatOf(wording.paper->paper);
    length = wording.paper->landscape ? format.height : format.width;
  } else if (wording.width.unit != LengthUnit::Pixel && wording.width.steps > 0) {
    length = wording.width;
  }
  const bool same = length && PixelsOf(*length, dotsPerInch) == width;
  words.insert(words.end(), {"--size", same ? LengthText(*length) : std::to_string(width)});
}

// --paper where a paper gives the pixels, else --size in the fields' unit
// where its lengths give them, else --size in pixels.
void AddSize(std::vector<std::string>& words, PatternSize size, const SizeWording& wording, int dotsPerInch) {
  const PixelSize pixels{size.width, size.height};
  if (wording.paper && PaperPixels(wording.paper->paper, wording.paper->landscape, dotsPerInch) == pixels) {
    words.insert(words.end(), {"--paper", std::string(FormatOf(wording.paper->paper).name) +
                                              (wording.paper->landscape ? ",landscape" : "")});
    return;
  }
  const Length& width = wording.width;
  const Length& height = wording.height;
  if (width.unit != LengthUnit::Pixel && width.unit == height.unit && width.steps > 0 && height.steps > 0 &&
      PixelSize{PixelsOf(width, dotsPerInch), PixelsOf(height, dotsPerInch)} == pixels) {
    words.insert(words.end(), {"--size", DecimalText(width) + "x" + LengthText(height)});
    return;
  }
  words.insert(words.end(), {"--size", std::to_string(size.width) + "x" + std::to_string(size.height)});
}

std::string Joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

}  // namespace

std::string ShellWord(std::string_view text) {
  if (!text.empty() && std::all_of(text.begin(), text.end(), PlainInShell)) return std::string(text);
  return SingleQuoted(text);
}

bool SafeToPaste(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    // U+0080 to U+009F, the controls of the second set, in UTF-8.
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      return false;
    }
  }
  return true;
}

std::string CommandOutput(PictureFileFormat fileType) { return "muster" + std::string(ExtensionOf(fileType)); }

std::string RenderCommand(const ExportChoice& choice) {
  // Every field by name: a field added to ExportChoice stops this from
  // compiling until the command says it too.
  const auto& [picture, cutX, cutY, design, repeat, size, sizeWording, dotsPerInch, fileType, elements] = choice;
  std::string before;
  std::vector<std::string> words{"mosalith-render"};
  if (picture.sampleEntry) words.insert(words.end(), {"--sample", ShellWord(ParseSampleEntry(*picture.sampleEntry).name)});
  words.insert(words.end(), {"--cut", std::to_string(cutX) + "," + std::to_string(cutY)});
  AddDesign(words, design);
  if (repeat != RepeatLayout::Straight) words.insert(words.end(), {"--repeat", std::string(RepeatName(repeat))});
  if (design.Frieze()) {
    AddBandLength(words, size.width, sizeWording, dotsPerInch);
  } else {
    AddSize(words, size, sizeWording, dotsPerInch);
  }
  if (dotsPerInch != kScreenDotsPerInch) words.insert(words.end(), {"--dpi", std::to_string(dotsPerInch)});
  if (elements) words.insert(words.end(), {"--overlay", "elements"});
  if (!picture.sampleEntry) {
    if (SafeToPaste(picture.file)) {
      if (picture.file.starts_with('-')) words.push_back("--");
      words.push_back(ShellWord(picture.file));
    } else {
      // The x keeps trailing newlines, which $(...) would strip.
      before = "FILE=$(printf " + SingleQuoted(picture.file + "x", PrintfByte) + "); FILE=${FILE%x}\n";
      words.push_back("\"$FILE\"");
    }
  }
  words.push_back(CommandOutput(fileType));
  return before + Joined(words);
}

}  // namespace mosalith
