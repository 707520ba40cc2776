// Mosalith: turns a photograph into a square mosaic pattern.

#include <QApplication>
#include <QIcon>

#include "ui/failure_report.h"
#include "ui/moform.h"
#include "ui/toolkit_start.h"

int main(int argc, char** argv) {
  mosalith::PrepareToolkit();
  mosalith::ToolkitArguments toolkitArguments(argc, argv);
  QApplication application(toolkitArguments.Count(), toolkitArguments.Values());
  QApplication::setApplicationName(QStringLiteral("mosalith"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(mosalith::kApplicationTitle));
  QApplication::setDesktopFileName(QStringLiteral("mosalith"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/mosalith/mosalith.png")));
  mosalith::SetUpToolkit();  // without the translations Qt's own texts stay English

  mosalith::Tmoform moform;
  moform.show();
  return QApplication::exec();
}
