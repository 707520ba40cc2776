// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_preview.h"

#include <QLabel>
#include <QPixmap>
#include <exception>
#include <utility>

#include "ui/controls/raster_to_qimage.h"
#include "ui/dialogs/picture_failure_text.h"

namespace mosalith {

LivePreview::LivePreview(QLabel* target, PreviewWorker::Build build)
    : QObject(target), target_(target), worker_(std::move(build)) {
  worker_.OnAnswer = [this](PreviewAnswer answer) { Answered(std::move(answer)); };
}

void LivePreview::Show(const PreviewRequest& request) {
  if (asked_ == request) return;
  asked_ = request;
  if (shown_ != request) worker_.Ask(request);
}

void LivePreview::ShowNone(const QString& why) {
  asked_.reset();
  shown_.reset();
  image_ = QImage();
  target_->setText(QStringLiteral("Keine Vorschau: ") + why);
  if (OnShown) OnShown();
}

void LivePreview::Wait() {
  if (!Current()) worker_.Finish();
}

// Until the label shows asked_, asked_ is the worker's newest request, and
// the worker answers only that or an older cut-out of it. Once it shows
// asked_ (or no preview at all), whatever comes is outdated.
void LivePreview::Answered(PreviewAnswer answer) {
  if (Current()) return;
  shown_ = std::move(answer.request);
  try {
    if (answer.failure) std::rethrow_exception(answer.failure);
    image_ = CopyOf(answer.preview);
    target_->setPixmap(QPixmap::fromImage(image_));
  } catch (const std::exception& failure) {
    // Only the preview is lost: the export reports its own failure.
    image_ = QImage();
    target_->setText(QStringLiteral("Keine Vorschau: ") + WindowFailureText(failure));
  }
  if (OnShown) OnShown();
}

}  // namespace mosalith
