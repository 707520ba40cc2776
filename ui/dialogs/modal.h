// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Modal dialogs and message boxes that give the keyboard back when they close.

class QDialog;

namespace mosalith {

// Runs the dialog modally and returns its result. Afterwards no completer
// popup of the dialog stays open, and the window the dialog belongs to is
// activated again: without a window manager nobody else would give it the
// keyboard focus, and its shortcuts would wait for a click.
int RunModal(QDialog& dialog);

}  // namespace mosalith
