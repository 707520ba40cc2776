// The time to the window's first painted frame, beside a bare Qt window of
// the same size and style. Starts as the program does, shows the window,
// and when the first paint has been handled prints the wall clock (seconds
// since the epoch, microseconds) and quits; bench/run_all.sh subtracts the
// moment it started the process.
//
//   build/bin/mosalith-first-frame          the main window
//   build/bin/mosalith-first-frame --bare   a plain 1029 x 652 widget

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ui/moform.h"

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
  const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication application(argc, argv);
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
    QApplication::setPalette(fusion->standardPalette());
  }
  FirstPaint firstPaint;
  application.installEventFilter(&firstPaint);
  std::unique_ptr<QWidget> window;
  if (bare) {
    window = std::make_unique<QWidget>();
    window->setFixedSize(1029, 652);
  } else {
    window = std::make_unique<mosalith::Tmoform>();
  }
  window->show();
  return QApplication::exec();
}
