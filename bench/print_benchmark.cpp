// SPDX-License-Identifier: GPL-3.0-or-later
// An A4 page at 300 dpi (2480 x 3508 pixels) of p6m at scale 4 from the
// Felsendom sample: building the repeat unit, and writing the page from it
// as PDF, SVG and PNG, each a new file, not synced. The page's target is
// the unit's time plus 50 ms, so the PDF and SVG lines are set beside the
// unit's; the PNG beside the same picture written as before at 96 dpi.
// Run with
//   build/bin/mosalith-print-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// bench/run_all.sh 9 measures the same from outside, with peak memory.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cpu_time_reporter.h"
#include "pattern/pattern_unit.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"

namespace mosalith {
namespace {

constexpr int kWidth = 2480, kHeight = 3508, kDpi = 300;

const RasterImage& Sample() {
  static const RasterImage picture = [] {
    PictureHolder loaded(kViewWidth, kViewHeight);
    LoadSampleJpeg("puz62", loaded);
    RasterImage copy;
    AssignImage(copy, loaded.Bitmap());
    return copy;
  }();
  return picture;
}

const PatternDesign kDesign = PatternDesign::OfGroup(WallpaperGroup::P6m, 4);

RasterImage Unit() { return RepeatUnit(kDesign, Sample(), 210, 105); }

std::string BenchFile(const char* extension) {
  return (std::filesystem::temp_directory_path() / (std::string("mosalith-print-bench.") + extension)).string();
}

void BM_Unit(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Unit());
}
BENCHMARK(BM_Unit)->Unit(benchmark::kMillisecond);

// The unit built and the page written from it, as the renderer does.
void WritePage(benchmark::State& state, const char* extension, int dpi) {
  SetSavesReachTheDisk(false);
  const std::string file = BenchFile(extension);
  for (auto _ : state) WriteRepeatedPictureFile(file, Unit(), kWidth, kHeight, dpi);
  std::filesystem::remove(file);
}

void BM_UnitAndPdf(benchmark::State& state) { WritePage(state, "pdf", kDpi); }
void BM_UnitAndSvg(benchmark::State& state) { WritePage(state, "svg", kDpi); }
void BM_UnitAndPng(benchmark::State& state) { WritePage(state, "png", kDpi); }
void BM_UnitAndPngAt96(benchmark::State& state) { WritePage(state, "png", kScreenDotsPerInch); }
BENCHMARK(BM_UnitAndPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitAndSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitAndPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitAndPngAt96)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mosalith

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  mosalith::CpuTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.CpuTimes();
  const auto at = [&](const std::string& name) {
    const auto found = times.find(name);
    return found == times.end() ? 0.0 : found->second;
  };
  const double unit = at("BM_Unit");
  std::printf("\nA4 at 300 dpi of p6m at scale 4, CPU time beyond building the unit (%.1f ms):\n", unit);
  for (const char* page : {"BM_UnitAndPdf", "BM_UnitAndSvg"}) {
    std::printf("  %-18s %+6.1f ms (target at most +50 ms)\n", page, at(page) - unit);
  }
  std::printf("The PNG at 300 dpi against the same picture at 96 dpi: %.2f\n",
              at("BM_UnitAndPng") / at("BM_UnitAndPngAt96"));
  benchmark::Shutdown();
}
