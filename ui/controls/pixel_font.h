// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's typeface: Verdana where it is installed, else the nearest
// face; sizes in pixels, so that nothing follows the screen's text size.

#include <QFont>

namespace mosalith {

QFont PixelFont(int pixels, bool bold = false, bool italic = false);

}  // namespace mosalith
