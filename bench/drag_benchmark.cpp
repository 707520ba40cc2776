// One mouse move while the cut-out frame is held, through the window's whole
// repaint chain: the original view with its frame, the composer, and both
// views shown. Runs on the offscreen platform unless a display is named.
//
//   build/bin/mosalith-drag-bench
//   QT_QPA_PLATFORM=xcb DISPLAY=:1 build/bin/mosalith-drag-bench   (a real X server, e.g. Xvfb)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "ui/moform.h"
#include "ui/moform_probe.h"
#include "ui/paint_box.h"
#include "ui/radio_group.h"

namespace {

mosalith::Tmoform* form = nullptr;

void SendMouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QWidget* view = form->PBrechts;
  QMouseEvent event(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

// range(0): the method, at 36 fields. The pointer sweeps to and fro across
// the view, so every move shifts the cut-out.
void DragMove(benchmark::State& state) {
  form->auswahl1->SetItemIndex(static_cast<int>(state.range(0)));
  form->auswahl2->SetItemIndex(1);
  form->auswahl2Click(nullptr);
  mosalith::probe::SetCutOut(QPoint(0, 0));
  SendMouse(QEvent::MouseButtonPress, QPoint(40, 40), Qt::LeftButton);
  if (!mosalith::probe::Holding()) state.SkipWithError("the press took no hold of the frame");

  const int redrawsBefore = form->PBlinks->RedrawCount();
  std::vector<double> micros;
  micros.reserve(1 << 16);
  int step = 0;
  for (auto _ : state) {
    const int phase = step++ % 800;
    const int x = 40 + (phase < 400 ? phase : 800 - phase);
    const int y = 40 + (phase < 400 ? phase : 800 - phase) * 280 / 400;
    const auto start = std::chrono::steady_clock::now();
    SendMouse(QEvent::MouseMove, QPoint(x, y), Qt::LeftButton);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  SendMouse(QEvent::MouseButtonRelease, QPoint(40, 40), Qt::NoButton);
  if (form->PBlinks->RedrawCount() - redrawsBefore != static_cast<int>(state.iterations())) {
    state.SkipWithError("not every move redrew the pattern view");
  }
  std::nth_element(micros.begin(), micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2), micros.end());
  state.counters["median_us"] = micros.empty() ? 0.0 : micros[micros.size() / 2];
}

BENCHMARK(DragMove)->DenseRange(0, 5)->ArgName("method")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication application(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  auto window = std::make_unique<mosalith::Tmoform>();
  form = window.get();
  form->ShowFailure = [](const QString& text) { qFatal("failure while dragging: %s", qPrintable(text)); };
  form->show();
  if (!QTest::qWaitForWindowExposed(form)) return 1;
  QCoreApplication::processEvents();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
