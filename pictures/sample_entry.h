// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An entry of the sample list: display name, one tab, sample number
// ("Felsendom\t62"). The one reading of that text, for the list, the
// resource lookup and the programs that find samples by name.

#include <optional>
#include <string_view>

namespace mosalith {

struct SampleEntry {
  std::string_view name;                   // up to the first tab; the whole text when it has none
  std::optional<std::string_view> number;  // everything after the first tab; nothing without a tab
};

// The parts point into text, which must outlive them.
constexpr SampleEntry ParseSampleEntry(std::string_view text) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

}  // namespace mosalith
