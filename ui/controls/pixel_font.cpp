// SPDX-License-Identifier: GPL-3.0-or-later
#include "pixel_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace mosalith {
namespace {

// Naming a face that is not installed first makes Qt search the fallbacks
// for every size and weight, which slows the start; without
// Verdana the face is DejaVu Sans either way, so it is named alone then.
const QStringList& PixelFontFamilies() {
  static const QStringList families = [] {
    const QString verdana = QStringLiteral("Verdana");
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    if (!QFontDatabase::hasFamily(verdana) && QFontDatabase::hasFamily(dejaVu)) return QStringList{dejaVu};
    return QStringList{verdana, dejaVu};
  }();
  return families;
}

}  // namespace

QFont PixelFont(int pixels, bool bold, bool italic) {
  QFont font;
  font.setFamilies(PixelFontFamilies());
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

}  // namespace mosalith
