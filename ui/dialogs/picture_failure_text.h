// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window says when a picture cannot be loaded, or when memory runs
// out: the messages it has always shown stay word for word; the program's
// own refusals are said in German, with what the user can do about them.

#include <QString>
#include <exception>

#include "pictures/picture_error.h"

namespace mosalith {

// The failure's text in the window's words, before the report's full stop
// rule (FailureReportMessage).
QString PictureFailureText(const PictureError& failure);

// Any failure that leaves a handler: a PictureError as above, running out
// of memory in German, anything else as its own message says.
QString WindowFailureText(const std::exception& failure);

// An export (the repeat unit or the writing) that ran out of memory.
QString ExportOutOfMemoryText();

}  // namespace mosalith
