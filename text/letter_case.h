// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names compared without regard to letter case (ASCII letters only, as file
// extensions, resource, sample and group names need; std::tolower would
// follow the locale).

#include <algorithm>
#include <string_view>

namespace mosalith {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

constexpr bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace mosalith
