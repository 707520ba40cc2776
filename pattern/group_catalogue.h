// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the wallpaper groups' and the friezes' tables share: each row names
// its group, in the groups' order, and a group is found by its name in any
// letter case. Internal.

#include <optional>
#include <span>
#include <string_view>

#include "text/letter_case.h"

namespace mosalith::detail {

// So that a row is found by its group's number.
template <typename Rows>
constexpr bool RowsInOrder(const Rows& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<std::size_t>(rows[i].group) != i) return false;
  }
  return true;
}

template <typename Info>
auto FindByName(std::span<const Info> rows, std::string_view name) -> std::optional<decltype(Info::group)> {
  for (const Info& info : rows) {
    if (EqualsIgnoringCase(info.name, name)) return info.group;
  }
  return std::nullopt;
}

}  // namespace mosalith::detail
