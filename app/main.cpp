// Mosalith: turns a photograph into a square mosaic pattern.

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>

#include "ui/failure_report.h"
#include "ui/moform.h"

int main(int argc, char** argv) {
  // Every size in the window is a screen pixel: no scaling by the screen's
  // pixel density.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("mosalith"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(mosalith::kApplicationTitle));
  QApplication::setDesktopFileName(QStringLiteral("mosalith"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/mosalith/mosalith.png")));
  // One look everywhere, with the colours the window sets, whatever the
  // desktop's theme.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
    QApplication::setPalette(fusion->standardPalette());
  }

  mosalith::Tmoform moform;
  moform.show();
  return QApplication::exec();
}
