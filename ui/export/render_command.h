// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mosalith-render command that writes the file an export writes, as a
// POSIX shell reads it: "Befehl kopieren" puts it on the clipboard.

#include <string>
#include <string_view>

#include "export_choice.h"

namespace mosalith {

// The name the command writes to, in the shell's current folder: "muster"
// and the file type's extension ("muster.pdf").
std::string CommandOutput(PictureFileFormat fileType);

// The text as one word of a POSIX shell: as it is when it holds only
// letters, digits and harmless signs, else in single quotes.
std::string ShellWord(std::string_view text);

// False for text with a control character (a newline, a tab, an escape):
// pasted into a terminal, the terminal itself could act on it.
bool SafeToPaste(std::string_view text);

// "mosalith-render --sample Felsendom --cut 210,105 --method 5 --fields 36
// --size 480x480 muster.png": every choice of the value, the sample by its
// name or the file by its path; a choice left at the renderer's default
// (--repeat straight, --dpi 96) is not said. The size is named as the
// dialog names it where that gives the same pixels: by its paper, else in
// the unit of the size fields, else in pixels; a frieze's by its length
// alone (its band's height is its own). A path that is not safe to
// paste is spelled out by printf with octal escapes on a line "FILE=…"
// before the command, which names it as "$FILE". No newline at the end, so
// that a paste does not run it at once.
std::string RenderCommand(const ExportChoice& choice);

}  // namespace mosalith
