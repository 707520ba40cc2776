// SPDX-License-Identifier: GPL-3.0-or-later
// The symmetry elements' cost: working them out for the largest area (the
// SVG of a 16384 x 16384 pattern), drawing them into the largest units
// against the floor of copying the unit, the export dialog's preview of a
// 16384 x 16384 export with them against the plain one (target: within
// 100 ms once the unit is overlaid), and writing a pattern with them drawn
// in against writing it plain, to PNG and JPEG, in one run. Run with
//   build/bin/mosalith-elements-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// After Google Benchmark's own lines it prints each overlay's ratio to its
// plain peer (CPU time, medians when repeated).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "cpu_time_reporter.h"
#include "pattern/element_overlay.h"
#include "pattern/elements_svg.h"
#include "pattern/pattern_unit.h"
#include "pictures/picture_writer.h"
#include "raster/repeat_preview.h"

namespace mosalith {
namespace {

RasterImage NoisePicture(int width, int height) {
  RasterImage picture;
  picture.Recreate(width, height);
  std::mt19937 random(3);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < 4 * width; ++x) row[x] = x % 4 == 3 ? 0xFF : static_cast<std::uint8_t>(random());
  }
  return picture;
}

// The designs measured: p6m at scale 1 (the most elements over an area),
// p6m at 2, cmm at 16 (the largest unit).
PatternDesign DesignOf(const benchmark::State& state) {
  switch (state.range(0)) {
    case 0: return PatternDesign::OfGroup(WallpaperGroup::P6m, 1);
    case 1: return PatternDesign::OfGroup(WallpaperGroup::P6m, 2);
    default: return PatternDesign::OfGroup(WallpaperGroup::Cmm, 16);
  }
}

const RasterImage& UnitOf(const PatternDesign& design) {
  static std::map<int, RasterImage> units;
  RasterImage& unit = units[static_cast<int>(*design.Group()) * 100 + design.Scale()];
  if (unit.Empty()) unit = RepeatUnit(design, NoisePicture(480 * design.Scale(), 360 * design.Scale()), 210, 105);
  return unit;
}

void BM_ElementsSvg(benchmark::State& state) {
  const PatternDesign design = DesignOf(state);
  for (auto _ : state) {
    const std::string svg =
        ElementsSvg(ElementsMeeting(design, Rect{0, 0, 16384, 16384}), 16384, 16384, LookOf(design));
    benchmark::DoNotOptimize(svg.data());
  }
}
BENCHMARK(BM_ElementsSvg)->ArgName("design")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OverlayUnit(benchmark::State& state) {
  const PatternDesign design = DesignOf(state);
  const RasterImage& unit = UnitOf(design);
  for (auto _ : state) {
    const OverlaidRepeat overlaid = OverlayElements(design, unit, 16384, 16384);
    benchmark::DoNotOptimize(overlaid.corner.Row(0));
  }
}
// The floor: the two pictures an overlay makes, as copies of the unit.
void BM_OverlayFloor(benchmark::State& state) {
  const RasterImage& unit = UnitOf(DesignOf(state));
  for (auto _ : state) {
    RasterImage copy, corner;
    AssignImage(copy, unit);
    AssignImage(corner, unit);
    benchmark::DoNotOptimize(corner.Row(0));
  }
}
BENCHMARK(BM_OverlayUnit)->ArgName("design")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayFloor)->ArgName("design")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The preview of a 16384 x 16384 export in 360 x 360 pixels, from the
// overlaid unit and its corner, or from the plain unit.
void Preview(benchmark::State& state, bool overlaid) {
  const PatternDesign design = DesignOf(state);
  const RasterImage& unit = UnitOf(design);
  const OverlaidRepeat drawn = OverlayElements(design, unit, 16384, 16384);
  for (auto _ : state) {
    const RasterImage preview = overlaid ? ShrunkRepeat(drawn.unit, drawn.corner, 16384, 16384, {360, 360})
                                         : ShrunkRepeat(unit, 16384, 16384, {360, 360});
    benchmark::DoNotOptimize(preview.Row(0));
  }
}
void BM_PreviewPlain(benchmark::State& state) { Preview(state, false); }
void BM_PreviewOverlaid(benchmark::State& state) { Preview(state, true); }
BENCHMARK(BM_PreviewPlain)->ArgName("design")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOverlaid)->ArgName("design")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

std::string BenchFile(const char* extension) {
  return (std::filesystem::temp_directory_path() / (std::string("mosalith-elements-bench") + extension)).string();
}

// p6m at scale 2 over the side given, as PNG (0) or JPEG (1), plain or overlaid.
void Write(benchmark::State& state, bool overlaid) {
  SetSavesReachTheDisk(false);
  const PatternDesign design = PatternDesign::OfGroup(WallpaperGroup::P6m, 2);
  const RasterImage& unit = UnitOf(design);
  const int side = static_cast<int>(state.range(0));
  const std::string file = BenchFile(state.range(1) == 0 ? ".png" : ".jpg");
  for (auto _ : state) {
    if (overlaid) {
      const OverlaidRepeat drawn = OverlayElements(design, unit, side, side);
      WriteRepeatedPictureFile(file, drawn.unit, drawn.corner, side, side);
    } else {
      WriteRepeatedPictureFile(file, unit, side, side);
    }
  }
  std::filesystem::remove(file);
}
void BM_WritePlain(benchmark::State& state) { Write(state, false); }
void BM_WriteOverlaid(benchmark::State& state) { Write(state, true); }

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"side", "jpeg"})->Unit(benchmark::kMillisecond);
  for (const int side : {3840, 16384}) {
    for (const int jpeg : {0, 1}) benchmark->Args({side, jpeg});
  }
}
BENCHMARK(BM_WritePlain)->Apply(Sizes);
BENCHMARK(BM_WriteOverlaid)->Apply(Sizes);

class RatioReporter : public CpuTimeReporter {
 public:
  void PrintRatios() const {
    std::printf("\nThe overlay against its peer in this run (CPU time):\n");
    // A small unit's copies take microseconds: its overlay is the elements' own cost.
    if (const auto small = CpuTimes().find("BM_OverlayUnit/design:1"); small != CpuTimes().end()) {
      std::printf("  %-20s %10.1f ms\n", "overlay, p6m at 2", small->second);
    }
    Ratio("overlay, cmm at 16", "BM_OverlayUnit/design:2", "BM_OverlayFloor/design:2");
    Ratio("preview, p6m at 2", "BM_PreviewOverlaid/design:1", "BM_PreviewPlain/design:1");
    Ratio("preview, cmm at 16", "BM_PreviewOverlaid/design:2", "BM_PreviewPlain/design:2");
    for (const int side : {3840, 16384}) {
      for (const int jpeg : {0, 1}) {
        const std::string args = "/side:" + std::to_string(side) + "/jpeg:" + std::to_string(jpeg);
        Ratio((std::to_string(side) + (jpeg ? " JPEG" : " PNG")).c_str(), "BM_WriteOverlaid" + args,
              "BM_WritePlain" + args);
      }
    }
  }

 private:
  void Ratio(const char* what, const std::string& measured, const std::string& peer) const {
    const auto a = CpuTimes().find(measured), b = CpuTimes().find(peer);
    if (a == CpuTimes().end() || b == CpuTimes().end() || b->second <= 0) return;
    std::printf("  %-20s %10.1f ms against %10.1f ms: %6.2f\n", what, a->second, b->second, a->second / b->second);
  }
};

}  // namespace
}  // namespace mosalith

int main(int argc, char** argv) { return mosalith::RunAndPrintRatios<mosalith::RatioReporter>(argc, argv); }
