// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_write.h"

#include <QFile>
#include <QMetaObject>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdint>

namespace mosalith {
namespace {

constexpr int kProgressSteps = 1000;
constexpr std::chrono::milliseconds kProgressPoll{40};

// Thrown from the writer's progress report to stop it.
struct WriteStopped {};

// Wide enough that a window manager's title bar shows the whole title
// beside its buttons, in a face up to a quarter larger and bold.
int WidthForTitle(const QWidget& dialog) {
  QFont font = dialog.font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.25);
  return QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + 8 * QFontMetrics(font).height();
}

}  // namespace

// What the two threads share: the window's thread reads the progress and
// may ask for a stop; the writer's thread reports, obeys, and ends.
struct BackgroundWrite::State {
  std::atomic<std::int64_t> done{0};
  std::atomic<std::int64_t> total{1};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;  // read only once the writer has ended
  bool stopped = false;
};

BackgroundWrite::BackgroundWrite(QWidget* owner, const QString& fileName, Work work,
                                 std::chrono::milliseconds quietTime)
    : QObject(owner), owner_(owner), fileName_(fileName), state_(std::make_shared<State>()), poll_(new QTimer(this)) {
  thread_ = std::thread([this, state = state_, name = QFile::encodeName(fileName).toStdString(), work = std::move(work)] {
    try {
      work(name, [&state](std::int64_t done, std::int64_t total) {
        state->total.store(total);
        state->done.store(done);
        if (state->stop.load()) throw WriteStopped();
      });
    } catch (const WriteStopped&) {
      state->stopped = true;
    } catch (...) {
      state->failure = std::current_exception();
    }
    // Queued to this object: dropped with it, should it go first.
    QMetaObject::invokeMethod(this, [this] { Ended(); }, Qt::QueuedConnection);
  });
  QTimer::singleShot(quietTime, this, &BackgroundWrite::ShowProgress);
  connect(poll_, &QTimer::timeout, this, &BackgroundWrite::ShowHowFar);
}

BackgroundWrite::~BackgroundWrite() {
  if (thread_.joinable()) {
    state_->stop.store(true);
    thread_.join();
  }
}

void BackgroundWrite::ShowProgress() {
  if (!thread_.joinable()) return;  // ended in the quiet time
  progress_ = new QProgressDialog(QStringLiteral("Das Muster wird gespeichert …"), QStringLiteral("Abbrechen"), 0,
                                  kProgressSteps, owner_);
  progress_->setWindowTitle(QStringLiteral("Muster exportieren"));
  // Not modal: a modal one would block the window the dialog belongs to.
  progress_->setWindowModality(Qt::NonModal);
  progress_->setAutoReset(false);
  progress_->setAutoClose(false);
  progress_->setMinimumDuration(0);
  progress_->setMinimumWidth(std::max(progress_->sizeHint().width(), WidthForTitle(*progress_)));
  connect(progress_, &QProgressDialog::canceled, this, [this] { state_->stop.store(true); });
  progress_->show();
  ShowHowFar();
  poll_->start(kProgressPoll);
}

void BackgroundWrite::ShowHowFar() {
  if (!progress_ || progress_->wasCanceled()) return;
  const std::int64_t total = std::max<std::int64_t>(state_->total.load(), 1);
  progress_->setValue(static_cast<int>(std::min<std::int64_t>(state_->done.load() * kProgressSteps / total,
                                                              kProgressSteps)));
}

void BackgroundWrite::Ended() {
  thread_.join();
  poll_->stop();
  if (progress_) {
    progress_->hide();  // already hidden when "Abbrechen" closed it
    progress_->deleteLater();
    progress_ = nullptr;
    // Without a window manager nobody else gives the keyboard back.
    if (owner_ && owner_->window()->isVisible()) owner_->window()->activateWindow();
  }
  if (OnEnd) OnEnd(!state_->stopped, state_->failure);
}

}  // namespace mosalith
