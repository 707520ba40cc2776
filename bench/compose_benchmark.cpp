// The hot path: one pattern per mouse move. Run with
//   build/bin/mosalith-bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read each composition against BM_Floor, the bare memory traffic.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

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
  const int fieldCount = fields == 36 ? 1 : 0;
  const int view = PatternViewSize(fieldCount);
  const RasterImage source = Noise(480, 360, PixelDepth::Bits24);
  PictureHolder tile(80, 80), rosette(160, 160);
  int cut = 0;
  for (auto _ : state) {
    cut = (cut + 37) % 281;  // a different cut-out each time, as while dragging
    RasterImage pattern = ComposePattern(PatternRequest{.source = source, .cutX = cut, .cutY = cut, .method = method,
                                                        .fieldCount = fieldCount, .viewWidth = view,
                                                        .viewHeight = view, .tileHolder = tile, .rosetteHolder = rosette});
    benchmark::DoNotOptimize(pattern.Row(0));
  }
}
BENCHMARK(BM_ComposePattern)->ArgNames({"method", "fields"})->ArgsProduct({{0, 1, 2, 3, 4, 5}, {16, 36}})
    ->Unit(benchmark::kMicrosecond);

// The least a 36-field composition must touch: the 480 x 360 source read
// once and the 480 x 480 pattern (4 bytes a pixel on screen) written once.
void BM_Floor(benchmark::State& state) {
  const std::vector<std::uint8_t> source(480 * 360 * 3, 1);
  std::vector<std::uint8_t> scaled(source.size());
  const std::vector<std::uint8_t> tiles(480 * 480 * 4, 2);
  std::vector<std::uint8_t> pattern(tiles.size());
  for (auto _ : state) {
    std::memcpy(scaled.data(), source.data(), source.size());
    std::memcpy(pattern.data(), tiles.data(), tiles.size());
    benchmark::DoNotOptimize(scaled.data());
    benchmark::DoNotOptimize(pattern.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);

void BM_RotateQuarter(benchmark::State& state) {
  RasterImage tile = Noise(80, 80, PixelDepth::Bits32);
  for (auto _ : state) {
    RotateQuarter(tile);
    benchmark::DoNotOptimize(tile.Row(0));
  }
}
BENCHMARK(BM_RotateQuarter)->Unit(benchmark::kMicrosecond);

void BM_MirrorRows(benchmark::State& state) {
  RasterImage tile = Noise(80, 80, PixelDepth::Bits24);
  for (auto _ : state) {
    MirrorRows(tile);
    benchmark::DoNotOptimize(tile.Row(0));
  }
}
BENCHMARK(BM_MirrorRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mosalith

BENCHMARK_MAIN();
