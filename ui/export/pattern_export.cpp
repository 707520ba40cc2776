// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_export.h"

#include <QGuiApplication>
#include <QWidget>
#include <new>
#include <stdexcept>

#include "ui/dialogs/modal.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/dialogs/picture_failure_text.h"
#include "ui/dialogs/save_failure_text.h"

namespace mosalith {

PatternExport::PatternExport(QWidget* window, PatternFileChoice& files)
    : QObject(window), window_(window), files_(files) {}

void PatternExport::Run(const ExportSubject& subject) {
  // A dialog opened during a drag would take the mouse and leave the frame
  // stuck to the pointer after the release.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
  ExportDialog dialog(window_, subject, settings_, files_);
  const bool accepted = RunModal(dialog) == QDialog::Accepted;
  settings_ = dialog.Settings();
  if (!accepted) return;
  const QString fileName = dialog.FileName();
  bool written = false;
  try {
    // The unit in its layout, written at the size and resolution chosen.
    written = InGerman([&] {
      return WriteRepeatedInBackground(window_, fileName, dialog.TakePicture(), QuietTime);
    });
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(ExportOutOfMemoryText().toStdString());
  }
  if (written) files_.Written(fileName);
}

}  // namespace mosalith
