// SPDX-License-Identifier: GPL-3.0-or-later
// The export dialog's preview after a change of symmetry or scale: the
// repeat unit built from the picture, then the 16384 x 16384 export summed
// into 360 x 360 pixels. Target: both within 100 ms. The floor of the
// summing is reading each of the unit's bytes once. Run with
//   build/bin/mosalith-preview-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "cpu_time_reporter.h"
#include "pattern/pattern_unit.h"
#include "raster/repeat_preview.h"

namespace mosalith {
namespace {

// Both sides of the export. The shrink turns its result into sums only, so no picture of this size
// is ever built in this code.
constexpr int kExportSide = 16384;
constexpr PreviewSize kPreview{360, 360};

// The fixed seed gives the same bytes in every run, so timings of different runs work on equal
// pictures. Each row gets three random bytes per pixel, 1440 for a width of 480.
RasterImage NoisePicture(int width, int height) {
  RasterImage picture = RasterImage::Sized(width, height, PixelDepth::Bits24);
  std::mt19937 random(1);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = PixelRow(picture, y);
    for (int x = 0; x < 3 * width; ++x) row[x] = static_cast<std::uint8_t>(random());
  }
  return picture;
}

// A sample's size, and a camera photo's.
const RasterImage& Picture(std::int64_t camera) {
  // Both pictures are built on the first call, whichever is asked for, and stay until the program
  // ends; the photo alone holds 8000 x 6000 x 3 = 144 million bytes of pixels. Callers fetch their
  // picture before their timed loop, so this work is not measured.
  static const RasterImage sample = NoisePicture(480, 360), photo = NoisePicture(8000, 6000);
  return camera ? photo : sample;
}

// range(0): -1 for the window's method 5, else a WallpaperGroup; range(1): the scale.
PatternDesign DesignOf(const benchmark::State& state) {
  // The scale is ignored here, which is why Designs registers a negative group at scale 1 only.
  if (state.range(0) < 0) return PatternDesign::OfMethod(kTriangleTurn, FieldCount::ThirtySix);
  return PatternDesign::OfGroup(static_cast<WallpaperGroup>(state.range(0)), static_cast<int>(state.range(1)));
}

void BM_PreviewUnit(benchmark::State& state) {
  const RasterImage& picture = Picture(state.range(2));
  for (auto _ : state) {
    // Built and released inside the loop, so the unit's memory is part of the measured cost.
    RasterImage unit = RepeatUnit(DesignOf(state), picture, 123, 77);
    benchmark::DoNotOptimize(unit.Row(0));
  }
}

void BM_PreviewShrink(benchmark::State& state) {
  // The unit is made once before the loop, so only the shrinking is timed. It comes from the small
  // picture, whatever range(2) says.
  const RasterImage unit = RepeatUnit(DesignOf(state), Picture(0), 123, 77);
  for (auto _ : state) {
    RasterImage preview = ShrunkRepeat(unit, kExportSide, kExportSide, kPreview);
    benchmark::DoNotOptimize(preview.Row(0));
  }
}

// The floor of an exact mean: every byte of the unit read once.
void BM_ShrinkFloor(benchmark::State& state) {
  const RasterImage unit = RepeatUnit(DesignOf(state), Picture(0), 123, 77);
  // Counts pixel bytes only, leaving out any padding at a row's end. The cast comes first so that
  // the product is formed in size_t.
  const std::size_t rowBytes = static_cast<std::size_t>(BytesPerPixel(unit.Depth())) * unit.Width();
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (int y = 0; y < unit.Height(); ++y) {
      const std::uint8_t* row = unit.Row(y);
      for (std::size_t i = 0; i < rowBytes; ++i) sum += row[i];
    }
    // Without a use of the sum the compiler could drop the whole reading loop.
    benchmark::DoNotOptimize(sum);
  }
}

// The values double as indices into WallpaperGroups() when the table is printed, except -1, which
// is caught before.
constexpr std::int64_t kGroups[] = {-1, static_cast<int>(WallpaperGroup::P4m), static_cast<int>(WallpaperGroup::Cmm),
                                    static_cast<int>(WallpaperGroup::P6m)};

// The argument names become part of each benchmark's name, such as
// BM_PreviewUnit/group:-1/scale:1/camera:0. PrintRatios builds the same text to find the times, so
// names, order and values must change in both places.
void Designs(benchmark::internal::Benchmark* benchmark, bool withPicture) {
  benchmark->ArgNames({"group", "scale", "camera"})->Unit(benchmark::kMillisecond);
  for (const std::int64_t group : kGroups) {
    for (const std::int64_t scale : {1, 4, 16}) {
      if (group < 0 && scale > 1) continue;  // the window's method has no scale
      for (const std::int64_t camera : {0, 1}) {
        if (camera && !withPicture) continue;
        benchmark->Args({group, scale, camera});
      }
    }
  }
}
BENCHMARK(BM_PreviewUnit)->Apply([](auto* b) { Designs(b, true); });
BENCHMARK(BM_PreviewShrink)->Apply([](auto* b) { Designs(b, false); });
BENCHMARK(BM_ShrinkFloor)->Apply([](auto* b) { Designs(b, false); });

class TotalReporter : public CpuTimeReporter {
 public:
  void PrintRatios() const {
    std::printf("\nThe preview after a change (CPU ms; target: unit + shrink within 100 ms):\n");
    std::printf("  %-8s %5s %-9s %8s %8s %8s %8s %7s\n", "design", "scale", "picture", "unit", "shrink", "total",
                "floor", "ratio");
    for (const std::int64_t group : kGroups) {
      for (const int scale : {1, 4, 16}) {
        for (const int camera : {0, 1}) {
          const std::string args = "/group:" + std::to_string(group) + "/scale:" + std::to_string(scale);
          const auto unit = CpuTimes().find("BM_PreviewUnit" + args + "/camera:" + std::to_string(camera));
          // Shrink and floor are registered without the photo, so both picture rows of a design
          // share their camera:0 times.
          const auto shrink = CpuTimes().find("BM_PreviewShrink" + args + "/camera:0");
          const auto floor = CpuTimes().find("BM_ShrinkFloor" + args + "/camera:0");
          // Passes over combinations that were never registered, such as group -1 at scale 4, and
          // those a filter left out of the run.
          if (unit == CpuTimes().end() || shrink == CpuTimes().end() || floor == CpuTimes().end()) continue;
          const std::string name =
              group < 0 ? "method 5" : std::string(WallpaperGroups()[static_cast<std::size_t>(group)].name);
          // With a unit time of 30, a shrink of 20 and a floor of 10, the row shows a total of 50
          // and a ratio of 2.00. A floor of zero prints 0.00 instead of dividing.
          std::printf("  %-8s %5d %-9s %8.2f %8.2f %8.2f %8.2f %7.2f\n", name.c_str(), scale,
                      camera ? "8000x6000" : "480x360", unit->second, shrink->second, unit->second + shrink->second,
                      floor->second, floor->second > 0 ? shrink->second / floor->second : 0.0);
        }
      }
    }
    std::printf("(ratio: the shrink against its floor)\n");
  }
};

}  // namespace
}  // namespace mosalith

int main(int argc, char** argv) { return mosalith::RunAndPrintRatios<mosalith::TotalReporter>(argc, argv); }
