// SPDX-License-Identifier: GPL-3.0-or-later
// Setting a camera photo upright: a 4000 x 3000 JPEG decoded as stored and
// with an Exif tag that turns it, and the turn alone against its floor, a
// plain copy of the same picture (each byte read and written once). Run with
//   build/bin/mosalith-orientation-bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <vector>

#include "pictures/jpeg_decoder.h"
#include "raster/picture_orientation.h"
#include "tests/pictures/picture_fixtures.h"

namespace mosalith {
namespace {

constexpr int kWidth = 4000, kHeight = 3000;

const std::vector<std::uint8_t>& StoredPhoto() {
  static const std::vector<std::uint8_t> jpeg = testing::EncodeJpeg(testing::PhotoLike(kWidth, kHeight, 1));
  return jpeg;
}

void BM_DecodeAsStored(benchmark::State& state) {
  const std::vector<std::uint8_t>& stored = StoredPhoto();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(stored));
}
BENCHMARK(BM_DecodeAsStored)->Unit(benchmark::kMillisecond);

void BM_DecodeTurnedUpright(benchmark::State& state) {
  const std::vector<std::uint8_t> turned = testing::WithApp1(StoredPhoto(), testing::ExifBlock(6));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(turned));
}
BENCHMARK(BM_DecodeTurnedUpright)->Unit(benchmark::kMillisecond);

void BM_CopyFloor(benchmark::State& state) {
  const RasterImage picture = DecodeJpeg(StoredPhoto());
  for (auto _ : state) {
    RasterImage copy;
    AssignImage(copy, picture);
    benchmark::DoNotOptimize(copy.Row(0));
  }
}
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond);

void BM_TurnClockwise(benchmark::State& state) {
  const RasterImage picture = DecodeJpeg(StoredPhoto());
  for (auto _ : state) benchmark::DoNotOptimize(OrientedPicture(picture, kTurnedClockwise));
}
BENCHMARK(BM_TurnClockwise)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mosalith

BENCHMARK_MAIN();
