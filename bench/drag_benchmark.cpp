// SPDX-License-Identifier: GPL-3.0-or-later
// One mouse move while the cut-out frame is held, through the window's whole
// repaint chain: the original view with its frame, the composer, and both
// views shown. Runs on the offscreen platform unless a display is named.
//
//   build/bin/mosalith-drag-bench                        (the window's own sample)
//   build/bin/mosalith-drag-bench --picture photo.jpg    (a JPEG, bitmap or PNG file)
//   xvfb-run -a build/bin/mosalith-drag-bench            (a real X server)
//
// After Google Benchmark's own lines it prints one line per method: the
// median time of one move (the target is under 1 ms) and its ratio to the
// floor measured in the same run, both views shown again without any drawing.
//
// Then the same move with the export dialog open, per design and scale,
// beside the move without it (DragWithDialog/row:-1): the move itself, the
// window's thread's CPU time for the move and for showing its preview, and
// the time until the preview shows the move (the target at scale 4 or less
// is 16 ms). DragBurst sends 60 moves 8 ms apart, as a quick hand does, and
// times each move and, after the last, how long the preview takes to catch up.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pictures/picture_reader_choice.h"
#include "pictures/picture_sources.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/radio_group.h"
#include "ui/export/export_dialog.h"
#include "ui/export/live_preview.h"
#include "ui/export/pattern_export.h"
#include "ui/extras/pattern_commands.h"
#include "ui/window/moform.h"
#include "ui/window/moform_probe.h"

namespace {

mosalith::Tmoform* form = nullptr;

// Median microseconds per move, by method, for the summary.
constexpr int kShowOnly = -1;
std::map<int, double> medianMicros;

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Times one call, in microseconds.
template <typename Action>
double Micros(Action action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void SendMouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QWidget* view = form->PBrechts;
  QMouseEvent event(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

void SelectMethod(int method) {
  form->auswahl1->SetItemIndex(method);
  form->auswahl2->SetItemIndex(1);
  form->auswahl2Click(nullptr);
}

// The floor: both views put on the screen again as they are, the least any
// move must do.
void ShowOnly(benchmark::State& state) {
  SelectMethod(3);
  std::vector<double> micros;
  for (auto _ : state) {
    micros.push_back(Micros([] {
      form->PBrechts->Present();
      form->PBlinks->Present();
    }));
  }
  state.counters["median_us"] = medianMicros[kShowOnly] = Median(std::move(micros));
}

// range(0): the method, at 36 fields. The pointer sweeps to and fro across
// the view, so every move shifts the cut-out.
void DragMove(benchmark::State& state) {
  SelectMethod(static_cast<int>(state.range(0)));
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
    micros.push_back(Micros([&] { SendMouse(QEvent::MouseMove, QPoint(x, y), Qt::LeftButton); }));
  }
  SendMouse(QEvent::MouseButtonRelease, QPoint(40, 40), Qt::NoButton);
  if (form->PBlinks->RedrawCount() - redrawsBefore != static_cast<int>(state.iterations())) {
    state.SkipWithError("not every move redrew the pattern view");
  }
  state.counters["median_us"] = medianMicros[static_cast<int>(state.range(0))] = Median(std::move(micros));
}

BENCHMARK(ShowOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(DragMove)->DenseRange(0, 5)->ArgName("method")->Unit(benchmark::kMicrosecond);

// The dialog's figures, by row and scale.
struct DialogFigures {
  bool burst = false;
  double moveUs = 0, windowCpuUs = 0, currentMs = 0, burstMoveUs = 0, burstCpuUs = 0, catchUpMs = 0;
  double shownPerMove = 0;
};
std::vector<std::pair<std::string, DialogFigures>> dialogFigures;  // in the order first run

DialogFigures& FiguresOf(const std::string& design) {
  for (auto& [name, figures] : dialogFigures) {
    if (name == design) return figures;
  }
  return dialogFigures.emplace_back(design, DialogFigures{}).second;
}

double ThreadCpuMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double MicrosSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Opens the export dialog as Ctrl+Shift+S does, on a row of its list (0
// the window's method) at a scale, its size as in the window, the symmetry
// elements drawn in or not; none for row -1.
mosalith::ExportDialog* OpenDialog(int row, int scale, bool elements) {
  if (row < 0) return nullptr;
  form->Commands->ExportAction()->trigger();
  mosalith::ExportDialog* dialog = form->Export->Dialog();
  if (!dialog) return nullptr;
  dialog->Symmetry->setCurrentRow(row);
  if (dialog->Scale->isEnabled()) dialog->Scale->setValue(scale);
  dialog->Sizes->setCurrentIndex(static_cast<int>(mosalith::SizeChoice::AsInWindow));
  emit dialog->Sizes->activated(dialog->Sizes->currentIndex());
  dialog->Elements->setChecked(elements);
  dialog->WaitForPreview();
  return dialog;
}

void CloseDialog(mosalith::ExportDialog* dialog) {
  if (!dialog) return;
  dialog->reject();
  while (form->Export->Dialog()) QCoreApplication::processEvents();
}

// Runs the event loop until the dialog's preview shows the newest request,
// as it runs between moves; false after ten seconds.
bool UntilPreviewCurrent(mosalith::ExportDialog* dialog) {
  const auto start = std::chrono::steady_clock::now();
  while (dialog && !dialog->PreviewCurrent()) {
    if (MicrosSince(start) > 10e6) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The event loop for the rest of a period begun at start.
void RunEventsUntil(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  if (left.count() <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(left, &loop, &QEventLoop::quit);
  loop.exec();
}

// The frame held at the cut-out's centre, the pointer then at step of a to-and-fro sweep.
QPoint Sweep(int step) {
  const int phase = step % 800;
  const int along = phase < 400 ? phase : 800 - phase;
  return QPoint(40 + along, 40 + along * 280 / 400);
}

std::string DesignName(const benchmark::State& state) {
  if (state.range(0) < 0) return "no dialog";
  return "row " + std::to_string(state.range(0)) + ", scale " + std::to_string(state.range(1)) +
         (state.range(2) ? ", elements" : "");
}

void Hold() {
  mosalith::probe::SetCutOut(QPoint(0, 0));
  SendMouse(QEvent::MouseButtonPress, QPoint(40, 40), Qt::LeftButton);
}

// range(0): the dialog's row (-1: no dialog), range(1): the scale,
// range(2): 1 with the symmetry elements drawn in. Method
// 5 at 36 fields in the window. Each move waits until the preview shows it.
void DragWithDialog(benchmark::State& state) {
  SelectMethod(5);
  mosalith::ExportDialog* dialog =
      OpenDialog(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  if (state.range(0) >= 0 && !dialog) state.SkipWithError("the export dialog did not open");
  Hold();
  std::vector<double> move, windowCpu, current;
  int step = 1;
  for (auto _ : state) {
    const QPoint to = Sweep(step++);
    const double cpuBefore = ThreadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    SendMouse(QEvent::MouseMove, to, Qt::LeftButton);
    move.push_back(MicrosSince(start));
    if (!UntilPreviewCurrent(dialog)) state.SkipWithError("the preview did not follow");
    current.push_back(MicrosSince(start));
    windowCpu.push_back(ThreadCpuMicros() - cpuBefore);
  }
  SendMouse(QEvent::MouseButtonRelease, QPoint(40, 40), Qt::NoButton);
  CloseDialog(dialog);
  DialogFigures& figures = FiguresOf(DesignName(state));
  figures.moveUs = state.counters["median_us"] = Median(move);
  figures.windowCpuUs = state.counters["window_cpu_us"] = Median(windowCpu);
  figures.currentMs = state.counters["current_ms"] = Median(current) / 1000;
}

// The same designs, 60 moves 8 ms apart while the previews are built; the
// window's thread's CPU time per move includes showing every preview that
// came meanwhile.
void DragBurst(benchmark::State& state) {
  constexpr int kMoves = 60;
  constexpr auto kApart = std::chrono::milliseconds(8);
  SelectMethod(5);
  mosalith::ExportDialog* dialog =
      OpenDialog(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  if (state.range(0) >= 0 && !dialog) state.SkipWithError("the export dialog did not open");
  std::vector<double> move, cpuPerMove, catchUp, shownPerMove;
  int step = 1;
  for (auto _ : state) {
    Hold();
    if (!UntilPreviewCurrent(dialog)) state.SkipWithError("the preview did not follow");  // the held cut-out's
    int shown = 0;
    if (dialog) dialog->Live().OnShown = [&shown] { ++shown; };
    const double cpuBefore = ThreadCpuMicros();
    std::chrono::steady_clock::time_point start;
    for (int i = 0; i < kMoves; ++i) {
      start = std::chrono::steady_clock::now();
      SendMouse(QEvent::MouseMove, Sweep(step++), Qt::LeftButton);
      move.push_back(MicrosSince(start));
      RunEventsUntil(start + kApart);
    }
    const auto last = std::chrono::steady_clock::now();
    if (!UntilPreviewCurrent(dialog)) state.SkipWithError("the preview did not catch up");
    catchUp.push_back(MicrosSince(last));
    cpuPerMove.push_back((ThreadCpuMicros() - cpuBefore) / kMoves);
    shownPerMove.push_back(static_cast<double>(shown) / kMoves);
    if (dialog) dialog->Live().OnShown = nullptr;
    SendMouse(QEvent::MouseButtonRelease, QPoint(40, 40), Qt::NoButton);
  }
  CloseDialog(dialog);
  DialogFigures& figures = FiguresOf(DesignName(state));
  figures.burst = true;
  figures.burstMoveUs = state.counters["median_us"] = Median(move);
  figures.burstCpuUs = state.counters["window_cpu_us"] = Median(cpuPerMove);
  figures.catchUpMs = state.counters["catch_up_ms"] = Median(catchUp) / 1000;
  figures.shownPerMove = state.counters["shown_per_move"] = Median(shownPerMove);
}

// Rows of the dialog's list: the window's method, p4g, cmm (the largest
// square unit), p6m, and the friezes p2mg (the longest band) and p2mm (two
// tiles high); then with the elements drawn in, up to scale 4.
void DialogDesigns(benchmark::internal::Benchmark* b) {
  b->Args({-1, 1, 0});
  b->Args({0, 1, 0});
  for (int row : {12, 9, 17, 23, 25}) {
    for (int scale : {1, 2, 4, 8, 16}) b->Args({row, scale, 0});
  }
  b->Args({0, 1, 1});
  for (int row : {12, 9, 17, 23, 25}) {
    for (int scale : {1, 2, 4}) b->Args({row, scale, 1});
  }
  b->ArgNames({"row", "scale", "elements"});
}

BENCHMARK(DragWithDialog)->Apply(DialogDesigns)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(DragBurst)->Apply(DialogDesigns)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintSummary(const char* picture) {
  const auto floor = medianMicros.find(kShowOnly);
  std::printf("\nOne drag move at 36 fields, %s, platform %s (median per move):\n", picture,
              qPrintable(QGuiApplication::platformName()));
  if (floor != medianMicros.end()) std::printf("  both views shown again   %8.3f ms\n", floor->second / 1000);
  for (int method = 0; method <= 5; ++method) {
    const auto found = medianMicros.find(method);
    if (found == medianMicros.end()) continue;
    std::printf("  method %d                 %8.3f ms", method, found->second / 1000);
    if (floor != medianMicros.end() && floor->second > 0) std::printf("   %5.1f x showing", found->second / floor->second);
    std::printf("\n");
  }
  if (dialogFigures.empty()) return;
  std::printf("\nThe same drag with the export dialog open (row 0: the window's method 5; 12 p4g, 9 cmm, 17 p6m;\n"
              "friezes 23 p2mg, 25 p2mm):\n"
              "  %-30s %9s %11s %12s   %9s %11s %9s %9s\n", "", "move", "window CPU", "preview", "in burst",
              "window CPU", "shown", "catch-up");
  for (const auto& [design, figures] : dialogFigures) {
    std::printf("  %-30s %6.3f ms %8.3f ms %9.2f ms", design.c_str(), figures.moveUs / 1000,
                figures.windowCpuUs / 1000, figures.currentMs);
    if (figures.burst) {
      std::printf("   %6.3f ms %8.3f ms %8.0f%% %6.1f ms", figures.burstMoveUs / 1000, figures.burstCpuUs / 1000,
                  100 * figures.shownPerMove, figures.catchUpMs);
    }
    std::printf("\n");
  }
}

// Takes "--picture FILE" or "--picture=FILE" out of the arguments.
std::optional<std::string> TakePictureArgument(int& argc, char** argv) {
  std::optional<std::string> picture;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--picture" && i + 1 < argc) {
      picture = argv[++i];
    } else if (argument.rfind("--picture=", 0) == 0) {
      picture = argument.substr(std::strlen("--picture="));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return picture;
}

// Loads the picture as a drop on the window does: as what its first bytes show.
bool LoadPicture(const std::string& fileName) {
  try {
    mosalith::LoadPictureByContent(fileName, form->Image3);
  } catch (const mosalith::PictureError& error) {
    std::fprintf(stderr, "%s: %s\n", fileName.c_str(), error.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::string> picture = TakePictureArgument(argc, argv);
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
  if (picture && !LoadPicture(*picture)) return 1;

  const mosalith::RasterImage& source = form->Image3.Bitmap();
  const std::string described = (picture ? *picture : std::string("the window's sample")) + ", " +
                                std::to_string(source.Width()) + " x " + std::to_string(source.Height()) + " pixels";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary(described.c_str());
  return 0;
}
