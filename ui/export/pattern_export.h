// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Muster exportieren …" from start to end: the dialog, the file it asks
// for, the unit it built and the write beside the window. The choices come
// back at the next export of the same run.

#include <QObject>
#include <chrono>

#include "background_write.h"
#include "export_dialog.h"

class QWidget;

namespace mosalith {

class PatternFileChoice;

class PatternExport : public QObject {
  Q_OBJECT

 public:
  // The dialogs belong to the window; the file is asked for through files,
  // which saving asks through too.
  PatternExport(QWidget* window, PatternFileChoice& files);

  // Exports the subject as the user chooses; a failure to write, or to find
  // the memory for the unit or the write, is thrown in German.
  void Run(const ExportSubject& subject);

  // How long an export runs before its progress shows (tests shorten it, so
  // that no machine is fast enough to finish first).
  std::chrono::milliseconds QuietTime = kQuietWriteTime;

 private:
  QWidget* window_;
  PatternFileChoice& files_;
  ExportSettings settings_;  // this run's only
};

}  // namespace mosalith
