#pragma once
// The text of the default failure report, shared by the window and the
// command-line renderer. It sits beside PictureError, whose messages it
// mostly reports, in the lowest layer that both of them link.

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

}  // namespace mosalith
