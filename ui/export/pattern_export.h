// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Muster exportieren …" from start to end: the dialog beside the window,
// which follows the window while it is open, the file it asks for, and the
// write of the chosen design beside the window. The dialog stays open
// after a save; its choices come back at the next export of the same run.

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <chrono>
#include <exception>
#include <functional>

#include "background_write.h"
#include "export_dialog.h"
#include "picture_snapshot.h"
#include "preview_worker.h"

class QWidget;

namespace mosalith {

class PatternFileChoice;

class PatternExport : public QObject {
  Q_OBJECT

 public:
  // Runs a step that may fail as the window runs its handlers, so that a
  // failure is reported as theirs.
  using RunHandler = std::function<void(const std::function<void()>& step)>;

  // The dialogs belong to the window; the file is asked for through files,
  // which saving asks through too.
  PatternExport(QWidget* window, PatternFileChoice& files, RunHandler runHandler);
  ~PatternExport() override;

  // Opens the dialog on the subject, the window's picture copied into it,
  // or brings the open one to the front. At its first opening the dialog
  // is placed where it leaves keepClear (on the screen) uncovered, if it can.
  void Open(const RasterImage& picture, ExportSubject subject, QRect keepClear = {});

  // The window has changed: the open dialog follows it. Without an open
  // dialog nothing is done, not even a copy of the picture.
  void Follow(const RasterImage& picture, ExportSubject subject);

  ExportDialog* Dialog() const { return dialog_; }        // the open dialog, if any
  BackgroundWrite* Writing() const { return write_; }     // the write under way, if any

  // How long an export runs before its progress shows (tests shorten it, so
  // that no machine is fast enough to finish first).
  std::chrono::milliseconds QuietTime = kQuietWriteTime;
  // Makes each dialog's preview step (tests hold it, or make it fail).
  std::function<PreviewWorker::Build()> PreviewBuild = &PreviewWorker::BuildPreview;

 private:
  void FillPicture(const RasterImage& picture, ExportSubject& subject);
  void Place(QRect keepClear);
  void Save();
  void Write(const ExportChoice& choice, std::shared_ptr<const RasterImage> picture, const QString& fileName);
  void WriteEnded(const QString& fileName, bool written, std::exception_ptr failure);
  void Closed();

  QWidget* window_;
  PatternFileChoice& files_;
  RunHandler runHandler_;
  ExportSettings settings_;  // this run's only
  QByteArray geometry_;      // where the user left the dialog, this run
  PictureSnapshot snapshot_;
  ExportDialog* dialog_ = nullptr;
  BackgroundWrite* write_ = nullptr;  // a child of the dialog, which waits for it
};

}  // namespace mosalith
