#include "background_write.h"

#include <QEventLoop>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "pattern/element_overlay.h"
#include "pictures/picture_writer.h"

namespace mosalith {
namespace {

constexpr int kProgressSteps = 1000;
constexpr std::chrono::milliseconds kProgressPoll{40};

// Thrown from the writer's progress report to stop it.
struct WriteStopped {};

// What the two threads share: the window's thread reads the progress and
// may ask for a stop; the writer's thread reports, obeys, and ends.
struct WriteState {
  std::atomic<std::int64_t> done{0};
  std::atomic<std::int64_t> total{1};
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  std::exception_ptr failure;  // read only after finished
  bool stopped = false;
};

void Write(WriteState& state, const std::string& fileName, const ExportPicture& picture) {
  const WriteProgress progress = [&state](std::int64_t done, std::int64_t total) {
    state.total.store(total);
    state.done.store(done);
    if (state.stop.load()) throw WriteStopped();
  };
  try {
    if (picture.elementsOf) {
      const OverlaidRepeat overlaid =
          OverlayElements(*picture.elementsOf, picture.unit, picture.width, picture.height, picture.repeat);
      WriteRepeatedPictureFile(fileName, overlaid.unit, overlaid.corner, picture.width, picture.height,
                               picture.dotsPerInch, progress);
    } else {
      WriteRepeatedPictureFile(fileName, picture.unit, picture.width, picture.height, picture.dotsPerInch, progress);
    }
  } catch (const WriteStopped&) {
    state.stopped = true;
  } catch (...) {
    state.failure = std::current_exception();
  }
  state.finished.store(true);
}

// The writer's thread, stopped and waited for should the window's thread
// leave early.
class WriterThread {
 public:
  WriterThread(std::shared_ptr<WriteState> state, std::string fileName, ExportPicture picture)
      : state_(state),
        thread_([state, fileName = std::move(fileName), picture = std::move(picture)] {
          Write(*state, fileName, picture);
        }) {}
  WriterThread(const WriterThread&) = delete;
  WriterThread& operator=(const WriterThread&) = delete;
  ~WriterThread() {
    if (!thread_.joinable()) return;
    state_->stop.store(true);
    thread_.join();
  }
  void Join() { thread_.join(); }

 private:
  std::shared_ptr<WriteState> state_;
  std::thread thread_;
};

int ProgressValue(const WriteState& state) {
  const std::int64_t total = std::max<std::int64_t>(state.total.load(), 1);
  return static_cast<int>(std::min<std::int64_t>(state.done.load() * kProgressSteps / total, kProgressSteps));
}

}  // namespace

bool WriteRepeatedInBackground(QWidget* parent, const QString& fileName, ExportPicture picture,
                               std::chrono::milliseconds quietTime) {
  auto state = std::make_shared<WriteState>();
  WriterThread writer(state, QFile::encodeName(fileName).toStdString(), std::move(picture));

  QProgressDialog progress(QStringLiteral("Das Muster wird gespeichert …"), QStringLiteral("Abbrechen"), 0,
                           kProgressSteps, parent);
  progress.setWindowTitle(QStringLiteral("Muster exportieren"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(std::numeric_limits<int>::max());  // shown below, when the quiet time is over
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.reset();  // a QProgressDialog made with a parent would show itself after its minimum duration
  QEventLoop loop;
  QObject::connect(&progress, &QProgressDialog::canceled, [&] {
    state->stop.store(true);
    loop.quit();
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (state->finished.load()) {
      loop.quit();
    } else if (progress.isVisible()) {
      progress.setValue(ProgressValue(*state));
    }
  });
  poll.start(kProgressPoll);

  // The quiet time: the window paints, but input waits until the write ends
  // or its dialog is there to take it.
  QTimer::singleShot(quietTime, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  const bool shown = !state->finished.load();
  if (shown) {
    progress.show();
    progress.setValue(ProgressValue(*state));
    loop.exec();
  }
  // Stopping takes the writer a moment after the dialog has closed.
  if (!state->finished.load()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  writer.Join();
  if (shown) {
    progress.hide();  // already hidden when "Abbrechen" closed it
    // Without a window manager nobody else gives the window its keyboard back.
    if (parent && parent->window()->isVisible()) parent->window()->activateWindow();
  }
  if (state->failure) std::rethrow_exception(state->failure);
  return !state->stopped;
}

}  // namespace mosalith
