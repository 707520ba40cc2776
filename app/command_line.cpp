// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "mosalith_version.h"
#include "ui/window/moform.h"

namespace mosalith {
namespace {

// Qt's own options that take the next argument as their value (each also
// with two dashes): that value is no picture file.
bool TakesValue(std::string_view option) {
  // Dropping one dash turns "--style" into "-style", so one table serves both spellings;
  // "-style=fusion" matches no entry and skips nothing after it.
  if (option.starts_with("--")) option.remove_prefix(1);
  constexpr std::string_view kWithValue[] = {
      "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
      "-qwindowtitle", "-session", "-style", "-stylesheet", "-display", "-geometry", "-name", "-title"};
  return std::ranges::find(kWithValue, option) != std::end(kWithValue);
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine commandLine;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || !arg.starts_with('-')) {
      // Only the first file name counts; later ones are passed over.
      if (!commandLine.pictureFile) commandLine.pictureFile = QFile::decodeName(argv[i]);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--version") {
      commandLine.version = true;
    } else if (TakesValue(arg)) {
      // For "-style fusion a.png" this steps onto "fusion" and the loop's own step reaches a.png.
      // An option that comes last just ends the loop.
      ++i;
    }
  }
  return commandLine;
}

void PrintVersion() { std::printf("mosalith %s\n%s", kProgramVersion, kLicenceNotice); }

void OpenPictureOnceStarted(Tmoform& window, const QString& fileName) {
  // The zero timer fires only from the event loop, so this may be called before exec(). The name
  // is copied for that later call, and destroying the window cancels it.
  QTimer::singleShot(0, &window, [&window, fileName] { window.OpenPicture(fileName); });
}

}  // namespace mosalith
