/*
 * Builds a font from two families in order of preference, sized in pixels, not points.
 */
#include "pixel_font.h"

#include <QStringList>

namespace mosalith {

QFont PixelFont(int pixels, bool bold, bool italic) {
  QFont font;
  font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

}  // namespace mosalith
