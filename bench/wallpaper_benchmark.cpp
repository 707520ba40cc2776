// SPDX-License-Identifier: GPL-3.0-or-later
// Building one wallpaper group's repeat unit from a ready tile, at scale 1
// and 16, against the honest floor of the same unit size. Run with
//   build/bin/mosalith-wallpaper-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// After Google Benchmark's own lines it prints each group's ratio to its
// floor, measured in the same run (CPU time, medians when repeated).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "cpu_time_reporter.h"
#include "pattern/wallpaper_groups.h"

namespace mosalith {
namespace {

RasterImage NoiseTile(int side) {
  RasterImage tile;
  tile.Recreate(side, side);
  std::mt19937 random(1);
  for (int y = 0; y < side; ++y) {
    std::uint8_t* row = tile.Row(y);
    for (int x = 0; x < 4 * side; ++x) row[x] = x % 4 == 3 ? 0xFF : static_cast<std::uint8_t>(random());
  }
  return tile;
}

WallpaperGroup GroupOf(const benchmark::State& state) { return static_cast<WallpaperGroup>(state.range(0)); }
int TileSideOf(const benchmark::State& state) { return 80 * static_cast<int>(state.range(1)); }

void BM_WallpaperUnit(benchmark::State& state) {
  const RasterImage tile = NoiseTile(TileSideOf(state));
  for (auto _ : state) {
    RasterImage unit = BuildRepeatUnit(GroupOf(state), tile);
    benchmark::DoNotOptimize(unit.Row(0));
  }
}

// The honest floor: the least work any builder must do, a new unit of the
// group's size with every row written once, by whole tile rows, from the
// tile.
void BM_WallpaperFloor(benchmark::State& state) {
  const int side = TileSideOf(state);
  const RasterImage tile = NoiseTile(side);
  const PatternPeriod size = RepeatUnitOfGroup(GroupOf(state), side);
  for (auto _ : state) {
    RasterImage unit;
    unit.Recreate(size.width, size.height);
    for (int y = 0; y < size.height; ++y) {
      std::uint8_t* row = unit.Row(y);
      const std::uint8_t* from = tile.Row(y % side);
      for (int x = 0; x < size.width; x += side) {
        std::memcpy(row + 4 * x, from, 4 * std::min<std::size_t>(side, size.width - x));
      }
    }
    benchmark::DoNotOptimize(unit.Row(0));
  }
}

void GroupsAtBothScales(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"group", "scale"})->Unit(benchmark::kMicrosecond);
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    for (const int scale : {1, 16}) benchmark->Args({static_cast<int>(info.group), scale});
  }
}
BENCHMARK(BM_WallpaperUnit)->Apply(GroupsAtBothScales);
BENCHMARK(BM_WallpaperFloor)->Apply(GroupsAtBothScales);

class RatioReporter : public CpuTimeReporter {
 public:
  void PrintRatios() const {
    std::printf("\nEach unit against its floor (CPU time; targets: square groups within 3, hexagonal within 8):\n");
    std::printf("  %-5s %5s %10s %10s %7s\n", "group", "scale", "unit us", "floor us", "ratio");
    for (const WallpaperGroupInfo& info : WallpaperGroups()) {
      for (const int scale : {1, 16}) {
        const std::string args =
            "/group:" + std::to_string(static_cast<int>(info.group)) + "/scale:" + std::to_string(scale);
        const auto unit = CpuTimes().find("BM_WallpaperUnit" + args);
        const auto floor = CpuTimes().find("BM_WallpaperFloor" + args);
        if (unit == CpuTimes().end() || floor == CpuTimes().end() || floor->second <= 0) continue;
        std::printf("  %-5s %5d %10.1f %10.1f %7.2f\n", std::string(info.name).c_str(), scale, unit->second,
                    floor->second, unit->second / floor->second);
      }
    }
  }
};

}  // namespace
}  // namespace mosalith

int main(int argc, char** argv) { return mosalith::RunAndPrintRatios<mosalith::RatioReporter>(argc, argv); }
