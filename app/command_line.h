// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window takes from its command line: --version, or one picture
// file to open. Every other argument that begins with "-" stays ignored, as
// Qt's own options (-style, -platform ...) are, values included.

#include <QString>
#include <optional>

namespace mosalith {

class Tmoform;

struct CommandLine {
  bool version = false;               // --version anywhere before "--": the version alone
  std::optional<QString> pictureFile;  // the first argument that is no option
};

CommandLine ReadCommandLine(int argc, const char* const* argv);

// "mosalith 1.0.0", a newline and the licence notice on the standard output.
void PrintVersion();

// Opens the file once the window's usual start (its first sample) is done,
// as a drop opens it: a failure shows the loader's report and the window
// goes on as before.
void OpenPictureOnceStarted(Tmoform& window, const QString& fileName);

}  // namespace mosalith
