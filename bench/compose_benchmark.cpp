// SPDX-License-Identifier: GPL-3.0-or-later
// The hot path: one pattern per mouse move. Run with
//   build/bin/mosalith-bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// After Google Benchmark's own lines it prints each composition's ratio to
// BM_HonestFloor, measured in the same run (CPU time, medians when repeated).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "cpu_time_reporter.h"
#include "pattern/compose.h"
#include "raster/tile_transforms.h"

namespace mosalith {
namespace {

RasterImage Noise(int width, int height, PixelDepth depth) {
  RasterImage image = RasterImage::Sized(width, height, PixelDepth::Bits24);
  std::mt19937 random(1);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = PixelRow(image, y);
    for (int x = 0; x < 3 * width; ++x) row[x] = static_cast<std::uint8_t>(random());
  }
  SetPixelDepth(image, depth);
  return image;
}

void BM_ComposePattern(benchmark::State& state) {
  const int method = static_cast<int>(state.range(0));
  const int fields = static_cast<int>(state.range(1));
  const FieldCount count = fields == 36 ? FieldCount::ThirtySix : FieldCount::Sixteen;
  const int view = PatternViewSize(count);
  const RasterImage source = Noise(480, 360, PixelDepth::Bits24);
  PictureHolder tile(80, 80), rosette(160, 160);
  int cut = 0;
  for (auto _ : state) {
    cut = (cut + 37) % 281;  // a different cut-out each time, as while dragging
    RasterImage pattern = ComposePattern(PatternRequest{.source = source, .cutX = cut, .cutY = cut,
                                                        .design = PatternDesign::OfMethod(method, count),
                                                        .viewWidth = view, .viewHeight = view, .tileHolder = tile,
                                                        .rosetteHolder = rosette});
    benchmark::DoNotOptimize(pattern.Row(0));
  }
}
BENCHMARK(BM_ComposePattern)->ArgNames({"method", "fields"})->ArgsProduct({{0, 1, 2, 3, 4, 5}, {16, 36}})
    ->Unit(benchmark::kMicrosecond);

// The honest floor: the least work any composer must do for a 36-field
// pattern, writing the 480 x 480 device pattern once from a ready 80 x 80
// tile. One band of 80 rows is laid from the tile's rows, then every
// further row is a copy of the row 80 above it.
void BM_HonestFloor(benchmark::State& state) {
  constexpr std::size_t kTileRow = 80 * 4, kPatternRow = 480 * 4;
  const std::vector<std::uint8_t> tile(80 * kTileRow, 0x5A);
  std::vector<std::uint8_t> pattern(480 * kPatternRow);
  for (auto _ : state) {
    for (std::size_t y = 0; y < 80; ++y) {
      for (std::size_t x = 0; x < kPatternRow; x += kTileRow) {
        std::memcpy(&pattern[y * kPatternRow + x], &tile[y * kTileRow], kTileRow);
      }
    }
    for (std::size_t y = 80; y < 480; y += 80) {
      std::memcpy(&pattern[y * kPatternRow], &pattern[(y - 80) * kPatternRow], 80 * kPatternRow);
    }
    benchmark::DoNotOptimize(pattern.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HonestFloor)->Unit(benchmark::kMicrosecond);

// One state of the tile written turned or mirrored, as the composer writes
// each of them: the quarter turn walks columns, the mirror rows.
void BM_TurnedClockwise(benchmark::State& state) {
  const RasterImage tile = Noise(80, 80, PixelDepth::Device);
  for (auto _ : state) {
    RasterImage turned = Oriented(tile, kTurnedClockwise);
    benchmark::DoNotOptimize(turned.Row(0));
  }
}
BENCHMARK(BM_TurnedClockwise)->Unit(benchmark::kMicrosecond);

void BM_MirroredLeftRight(benchmark::State& state) {
  const RasterImage tile = Noise(80, 80, PixelDepth::Device);
  for (auto _ : state) {
    RasterImage mirrored = Oriented(tile, kMirroredLeftRight);
    benchmark::DoNotOptimize(mirrored.Row(0));
  }
}
BENCHMARK(BM_MirroredLeftRight)->Unit(benchmark::kMicrosecond);

// Each composition's CPU time against the honest floor's, from one run.
class RatioReporter : public CpuTimeReporter {
 public:
  void PrintRatios() const {
    const auto floor = CpuTimes().find("BM_HonestFloor");
    if (floor == CpuTimes().end() || floor->second <= 0) return;
    std::printf("\nAgainst the honest floor, %.1f us (CPU time; targets at 36 fields: methods 0-3 within 2.5,"
                " 4 and 5 within 5):\n", floor->second);
    for (const auto& [name, micros] : CpuTimes()) {
      if (name.starts_with("BM_ComposePattern/")) {
        std::printf("  %-42s %8.1f us %6.2f x floor\n", name.c_str() + 18, micros, micros / floor->second);
      }
    }
  }
};

}  // namespace
}  // namespace mosalith

int main(int argc, char** argv) { return mosalith::RunAndPrintRatios<mosalith::RatioReporter>(argc, argv); }
