// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a 36-field pattern of a sample photograph to a PNG file: the
// writer against libpng's defaults on the same picture, each writing a new
// file and closing it. Run with
//   build/bin/mosalith-write-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// and read the times side by side; after the times, the file sizes of both
// for the patterns of all fourteen samples and their ratio.

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pattern/compose.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"

namespace mosalith {
namespace {

// Both PNG writers get their picture from here, so they compress identical pixels.
RasterImage SamplePattern(const std::string& resource) {
  PictureHolder source(kViewWidth, kViewHeight), tile(kTileSize, kTileSize), rosette(160, 160);
  LoadSampleJpeg(resource, source);
  RasterImage pattern = ComposePattern(
      PatternRequest{.source = source.Bitmap(), .cutX = 210, .cutY = 105,
                     .design = PatternDesign::OfMethod(kSquareMirrorII, FieldCount::ThirtySix), .viewWidth = 480,
                     .viewHeight = 480, .tileHolder = tile, .rosetteHolder = rosette});
  // WriteWithLibpngDefaults declares three 8-bit channels per pixel and hands over the rows as
  // they lie in memory, so the pattern must have 24 bits per pixel by then.
  SetPixelDepth(pattern, PixelDepth::Bits24);
  return pattern;
}

std::string BenchFile() { return (std::filesystem::temp_directory_path() / "mosalith-write-bench.png").string(); }

// libpng with its default compression level and adaptive filters.
void WriteWithLibpngDefaults(const std::string& file, RasterImage& pattern) {
  // These pointers lead straight into the pattern's own memory, top row first, so no pixels are
  // copied. libpng wants them non-const, which is why the pattern comes as a non-const reference.
  std::vector<png_bytep> rows;
  for (int y = 0; y < pattern.Height(); ++y) rows.push_back(PixelRow(pattern, y));
  std::FILE* stream = std::fopen(file.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, stream);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pattern.Width()), static_cast<png_uint_32>(pattern.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The rows hold blue first while PNG stores red first. This has to be set before the image is
  // written, or red and blue would be swapped in the file.
  png_set_bgr(png);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what is still buffered, so it belongs to the measured work, and PrintFileSizes
  // can read the full size right afterwards.
  std::fclose(stream);
}

void BM_WritePng(benchmark::State& state) {
  // The pattern is composed before the loop, so only writing is timed. The path stays the same in
  // each iteration and the file is removed once, after the last.
  const RasterImage pattern = SamplePattern("puz62");
  const std::string file = BenchFile();
  for (auto _ : state) WritePictureFile(file, pattern);
  std::filesystem::remove(file);
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

void BM_LibpngDefaults(benchmark::State& state) {
  RasterImage pattern = SamplePattern("puz62");
  const std::string file = BenchFile();
  for (auto _ : state) WriteWithLibpngDefaults(file, pattern);
  std::filesystem::remove(file);
}
BENCHMARK(BM_LibpngDefaults)->Unit(benchmark::kMillisecond);

void PrintFileSizes() {
  const std::string file = BenchFile();
  std::printf("\nFile sizes of each sample's pattern (method 3, 36 fields, cut-out at 210,105):\n");
  // The starting values lie outside any realistic ratio, so the first sample replaces both: 30000
  // bytes against 20000 gives 1.50 as smallest and largest.
  double smallest = 1e9, largest = 0;
  for (const std::string& entry : SampleCatalogue()) {
    RasterImage pattern = SamplePattern(SampleResourceName(entry));
    WritePictureFile(file, pattern);
    // Both writers use the same path, so this size must be read before the second one replaces the
    // file.
    const auto ours = static_cast<double>(std::filesystem::file_size(file));
    WriteWithLibpngDefaults(file, pattern);
    const auto defaults = static_cast<double>(std::filesystem::file_size(file));
    const double ratio = ours / defaults;
    smallest = std::min(smallest, ratio);
    largest = std::max(largest, ratio);
    // The label is the catalogue entry up to its first tab; an entry without a tab is printed
    // whole.
    std::printf("  %-28s ours %7.0f bytes, libpng's defaults %7.0f bytes, ratio %.2f\n",
                entry.substr(0, entry.find('\t')).c_str(), ours, defaults, ratio);
  }
  std::filesystem::remove(file);
  std::printf("Ratio ours / libpng's defaults: %.2f to %.2f (target at most 1.5)\n", smallest, largest);
}

}  // namespace
}  // namespace mosalith

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A mistyped option ends the program here with status 1, before any time is spent on measuring.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The size table does not depend on the benchmark filter: it is printed even when the options
  // select only one of the timings.
  mosalith::PrintFileSizes();
  return 0;
}
