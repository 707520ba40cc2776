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

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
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
