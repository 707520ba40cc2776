// SPDX-License-Identifier: GPL-3.0-or-later
// The time to the window's first painted frame, beside a bare Qt window of
// the same size and style. Both start Qt exactly as the program does (its
// toolkit set-up, name, icon, German translations and Fusion look), show
// their window, and when the first paint has been handled print the wall
// clock (seconds since the epoch, microseconds) and quit; bench/run_all.sh
// subtracts the moment it started the process.
//
//   build/bin/mosalith-first-frame           the main window, started as the program starts it
//   build/bin/mosalith-first-frame --bare    a plain 1029 x 652 widget with the window's font
//   build/bin/mosalith-first-frame --plain   the same widget in the Fusion style, and nothing
//                                            else of the program's set-up (no font, icon,
//                                            translations): Qt's least

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

#include "app/toolkit_start.h"
#include "ui/controls/pixel_font.h"
#include "ui/window/moform.h"

namespace {

// Quits once the paint that the first update request started is done: the
// event loop reaches the queued call only after the whole frame is painted
// and flushed.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
        QApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc > 1 ? argv[1] : "";
  const bool plain = kind == "--plain";
  const bool bare = plain || kind == "--bare";
  mosalith::PrepareToolkit();
  mosalith::ToolkitArguments toolkitArguments(argc, argv);
  QApplication application(toolkitArguments.Count(), toolkitArguments.Values());
  if (plain) {
    QApplication::setStyle(QStringLiteral("Fusion"));
  } else {
    mosalith::NameApplication();
    mosalith::SetUpToolkit();
  }
  FirstPaint firstPaint;
  application.installEventFilter(&firstPaint);
  std::unique_ptr<QWidget> window;
  if (bare) {
    window = std::make_unique<QWidget>();
    window->setFixedSize(1029, 652);
    if (!plain) window->setFont(mosalith::PixelFont(12));
  } else {
    window = std::make_unique<mosalith::Tmoform>();
  }
  window->show();
  return QApplication::exec();
}
