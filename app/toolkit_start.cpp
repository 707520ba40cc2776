// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit_start.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

#include "ui/window/moform.h"

namespace mosalith {

ToolkitArguments::ToolkitArguments(int argc, char** argv)
    : name_(argc > 0 && argv[0] ? argv[0] : "mosalith") {
  values_[0] = name_.data();
}

namespace {

QLocale German() { return QLocale(QLocale::German, QLocale::Germany); }

}  // namespace

void PrepareToolkit() {
  // Every size in the window is a screen pixel: no scaling by the screen's
  // pixel density. Qt reads this switch only from the environment.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // The program speaks German, so Qt's own texts do too. Qt's default
  // locale may change only while no other thread could be reading it.
  QLocale::setDefault(German());
}

QIcon ProgramIcon() {
  // Told the format, and told not to guess, Qt's reader goes straight to
  // its own PNG reader: QIcon's would first load every image-format plugin
  // to ask each whether it reads the file, at every start.
  QImageReader icon(QStringLiteral(":/mosalith/mosalith.png"), "png");
  icon.setAutoDetectImageFormat(false);
  return QIcon(QPixmap::fromImage(icon.read()));
}

void NameApplication() {
  QApplication::setApplicationName(QStringLiteral("mosalith"));
  QApplication::setApplicationDisplayName(Tmoform::Title());
  QApplication::setDesktopFileName(QStringLiteral("mosalith"));
  QApplication::setWindowIcon(ProgramIcon());
}

bool SetUpToolkit() {
  // The program keeps nothing from one run to the next, but Qt's file
  // dialogs keep their folders, history and column widths in the user's
  // QtProject.conf. Qt's user settings are sent to a folder that can never
  // exist, so nothing is written there and nothing is read back.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/mosalith-keeps-no-settings"));
  }
  // Every move of a held frame redraws: under X11 Qt would drop the mouse
  // moves that queue up while a redraw runs. Qt switches that merging on
  // while it makes the application and the xcb plugin asks for it at every
  // event, so it is switched off here, after. This one switch covers core
  // and XInput 2 motion alike; no environment variable is needed.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
  // One look everywhere, with the colours the window sets, whatever the
  // desktop's theme.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
    QApplication::setPalette(fusion->standardPalette());
  }
  // Qt's own texts (the file dialog, standard buttons, context menus) in
  // German, whatever the user's locale.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(German(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace mosalith
