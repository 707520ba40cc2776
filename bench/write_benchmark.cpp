// Writing a 36-field pattern of a sample photograph to a PNG file: the
// writer's fast settings against libpng's defaults on the same picture and
// the same file handling (a new file, flushed and closed). Run with
//   build/bin/mosalith-write-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// and read the times and the "bytes" counters side by side.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pattern/compose.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"

namespace mosalith {
namespace {

RasterImage SamplePattern() {
  PictureHolder source(kViewWidth, kViewHeight), tile(kTileSize, kTileSize), rosette(160, 160);
  LoadSampleJpeg("puz62", source);
  RasterImage pattern = ComposePattern(PatternRequest{.source = source.Bitmap(), .cutX = 210, .cutY = 105,
                                                      .method = kSquareMirrorII, .fieldCount = 1, .viewWidth = 480,
                                                      .viewHeight = 480, .tileHolder = tile, .rosetteHolder = rosette});
  SetPixelDepth(pattern, PixelDepth::Bits24);
  return pattern;
}

std::string BenchFile() { return (std::filesystem::temp_directory_path() / "mosalith-write-bench.png").string(); }

void BM_WritePng(benchmark::State& state) {
  const RasterImage pattern = SamplePattern();
  const std::string file = BenchFile();
  for (auto _ : state) WritePictureFile(file, pattern);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

// libpng with its default compression level and adaptive filters.
void BM_LibpngDefaults(benchmark::State& state) {
  RasterImage pattern = SamplePattern();
  const std::string file = BenchFile();
  std::vector<png_bytep> rows;
  for (int y = 0; y < pattern.Height(); ++y) rows.push_back(PixelRow(pattern, y));
  for (auto _ : state) {
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, stream);
    png_set_IHDR(png, info, 480, 480, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(stream);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_LibpngDefaults)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mosalith

BENCHMARK_MAIN();
