// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of the default failure report, shared by the window and the
// command-line renderer. It sits beside PictureError, whose messages it
// mostly reports, in the lowest layer that both of them link.

#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace mosalith {

// The message with a full stop added when its last character sorts after
// the full stop: "JPEG error #52" gets one, "... (.xyz)" does not.
inline std::string FailureReportText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

// What a failure says: its own message, except that running out of memory
// is said in words rather than by the library's name for it.
inline std::string FailureMessage(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "Not enough memory to complete the operation";
  return failure.what();
}

}  // namespace mosalith
