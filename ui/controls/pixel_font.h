#pragma once
// The window's typeface: Verdana where it is installed, else the nearest
// face; sizes in pixels, so that nothing follows the screen's text size.

#include <QFont>
#include <QStringList>

namespace mosalith {

QFont PixelFont(int pixels, bool bold = false, bool italic = false);

// The families PixelFont names, looked up in Qt's font database the first
// time. Calls only QFontDatabase, so any thread may make that first time.
const QStringList& PixelFontFamilies();

}  // namespace mosalith
