// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_export.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "pattern/element_overlay.h"
#include "pattern/pattern_unit.h"
#include "pattern/repeat_layout.h"
#include "pictures/picture_writer.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/dialogs/picture_failure_text.h"
#include "ui/dialogs/save_failure_text.h"

namespace mosalith {
namespace {

// A failed export in the window's words.
[[noreturn]] void ThrowInGerman(std::exception_ptr failure) {
  try {
    InGerman([&] { std::rethrow_exception(failure); });
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(ExportOutOfMemoryText().toStdString());
  }
  throw std::logic_error("a failure that was none");
}

}  // namespace

PatternExport::PatternExport(QWidget* window, PatternFileChoice& files, RunHandler runHandler)
    : QObject(window), window_(window), files_(files), runHandler_(std::move(runHandler)) {}

PatternExport::~PatternExport() {
  // The dialog goes first, with its write and its worker, and tells this
  // object nothing while it goes.
  if (dialog_) {
    disconnect(dialog_, nullptr, this, nullptr);
    delete dialog_;
  }
}

void PatternExport::FillPicture(const RasterImage& picture, ExportSubject& subject) {
  try {
    subject.picture = snapshot_.Of(picture);
  } catch (const std::bad_alloc&) {
    // The window goes on with its own picture; the dialog says why it has none.
    subject.picture.reset();
    subject.pictureFailure = std::current_exception();
  }
}

void PatternExport::Open(const RasterImage& picture, ExportSubject subject, QRect keepClear) {
  // A window opened during a drag would take the mouse and leave the frame
  // stuck to the pointer after the release.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
  FillPicture(picture, subject);
  if (dialog_) {
    dialog_->Follow(subject);
  } else {
    dialog_ = new ExportDialog(window_, subject, settings_, PreviewBuild());
    connect(dialog_, &ExportDialog::SaveAsked, this, &PatternExport::Save);
    connect(dialog_, &QDialog::finished, this, &PatternExport::Closed);
    if (!dialog_->restoreGeometry(geometry_)) Place(keepClear);
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void PatternExport::Follow(const RasterImage& picture, ExportSubject subject) {
  if (!dialog_ || !dialog_->isVisible()) return;
  FillPicture(picture, subject);
  dialog_->Follow(subject);
}

// Beside the area to keep clear, on the side where it fits, else as far
// from it as the screen allows, the top level with the window's.
void PatternExport::Place(QRect keepClear) {
  const QScreen* screen = window_->screen();
  if (!screen || keepClear.isNull()) return;
  const QRect area = screen->availableGeometry();
  const QSize size = dialog_->sizeHint().expandedTo(dialog_->minimumSizeHint());
  constexpr int kGap = 16;
  int left = keepClear.left() - kGap - size.width();
  if (left < area.left()) {
    const int right = keepClear.right() + 1 + kGap;
    left = right + size.width() <= area.right() + 1 ? right : area.left();
  }
  const int top = std::clamp(window_->frameGeometry().top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
  dialog_->move(left, top);
}

// The choice is taken at the press: whatever the window does while the file
// is asked for and written, the file is the design as it was then.
void PatternExport::Save() {
  if (!dialog_ || write_) return;
  const ExportChoice choice = dialog_->Choice();
  const ExportSubject& subject = dialog_->Subject();
  if (!subject.picture) {
    const std::exception_ptr failure = subject.pictureFailure;
    runHandler_([&] { ThrowInGerman(failure); });
    return;
  }
  std::shared_ptr<const RasterImage> picture = subject.picture;
  const QString fileName = files_.Ask(FileTypes::PicturesAndPages, static_cast<int>(choice.fileType));
  if (!dialog_) return;
  // The save dialog gives the keyboard back to the window; it belongs to this one.
  dialog_->activateWindow();
  if (fileName.isEmpty()) return;
  // The name's extension decides what is written: the file type follows
  // it, and a size too large for it keeps the file unwritten, the dialog
  // saying why.
  ExportChoice written = choice;
  if (const std::optional<PictureFileFormat> format = PictureFileFormatFor(QFile::encodeName(fileName).toStdString())) {
    written.fileType = *format;
    if (!dialog_->TakeFileType(*format)) return;
  }
  Write(written, std::move(picture), fileName);
}

void PatternExport::Write(const ExportChoice& choice, std::shared_ptr<const RasterImage> picture,
                          const QString& fileName) {
  // The unit is built on the writer's thread too, from the picture as it
  // was, and the elements drawn in there, as mosalith-render --overlay
  // elements draws them.
  auto work = [choice, picture = std::move(picture)](const std::string& name, const WriteProgress& progress) {
    const auto [width, height] = choice.size;
    const RasterImage unit =
        UnitInLayout(RepeatUnit(choice.design, *picture, choice.cutX, choice.cutY), choice.repeat);
    if (!choice.elements) {
      WriteRepeatedPictureFile(name, unit, width, height, choice.dotsPerInch, progress);
      return;
    }
    const OverlaidRepeat overlaid = OverlayElements(choice.design, unit, width, height, choice.repeat);
    WriteRepeatedPictureFile(name, overlaid.unit, overlaid.corner, width, height, choice.dotsPerInch, progress);
  };
  write_ = new BackgroundWrite(dialog_, fileName, std::move(work), QuietTime);
  write_->OnEnd = [this, fileName](bool written, std::exception_ptr failure) { WriteEnded(fileName, written, failure); };
  dialog_->SetWriting(true);
}

void PatternExport::WriteEnded(const QString& fileName, bool written, std::exception_ptr failure) {
  write_->deleteLater();  // not from inside its own call
  write_ = nullptr;
  if (dialog_) {
    dialog_->SetWriting(false);
    if (!dialog_->isVisible()) Closed();  // closed while it wrote
  }
  if (failure) {
    runHandler_([&] { ThrowInGerman(failure); });
  } else if (written) {
    files_.Written(fileName);
  }
}

void PatternExport::Closed() {
  if (!dialog_) return;
  settings_ = dialog_->Settings();
  geometry_ = dialog_->saveGeometry();
  if (write_) return;  // the write's progress belongs to the dialog: it goes once the write has ended
  dialog_->deleteLater();
  dialog_ = nullptr;
  snapshot_.Drop();
  // Without a window manager nobody else gives the window its keyboard back.
  if (window_->isVisible()) window_->activateWindow();
}

}  // namespace mosalith
