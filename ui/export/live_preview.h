// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export dialog's preview, kept current while the window changes under
// it: each request goes to the preview worker, and the label shows the
// newest finished preview. While a drag outruns the builds, the label shows
// an older cut-out's preview meanwhile; one for a picture, design or size
// that has been replaced is dropped, never shown.

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "preview_worker.h"

class QLabel;

namespace mosalith {

class LivePreview : public QObject {
  Q_OBJECT

 public:
  // Shows its previews in target; build is the worker's.
  LivePreview(QLabel* target, PreviewWorker::Build build);

  // Shows the request's preview once it is built, unless it is shown or on
  // its way already.
  void Show(const PreviewRequest& request);

  // Shows "Keine Vorschau: " and why, in place of any preview, and drops
  // the one on its way.
  void ShowNone(const QString& why);

  // Waits until the newest request's preview is shown.
  void Wait();

  // The preview shown answers the newest request (or shows why there is
  // none), not an older cut-out's shown meanwhile.
  bool Current() const { return !asked_ || asked_ == shown_; }

  // The preview as last shown; null while the label shows why there is none.
  const QImage& Image() const { return image_; }
  // The request whose preview (or failure) the label shows.
  const std::optional<PreviewRequest>& ShownRequest() const { return shown_; }

  // After each preview or failure shown (for the benchmark that times them).
  std::function<void()> OnShown;

 private:
  void Answered(PreviewAnswer answer);

  QLabel* target_;
  std::optional<PreviewRequest> asked_;  // the newest request
  std::optional<PreviewRequest> shown_;  // the request the label shows
  QImage image_;
  PreviewWorker worker_;  // last, so that it is gone before what its answers reach
};

}  // namespace mosalith
