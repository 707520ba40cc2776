// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG files of pictures that repeat a unit in both directions, and of any
// other picture as one that does not repeat: each distinct row is filtered
// and deflated once, by libdeflate, and its bytes are laid down as often as
// the picture repeats it. Also the rows of such a picture for other
// formats. Plain C++.

#include <cstddef>
#include <cstdint>

#include "picture_writer.h"
#include "png_chunk.h"
#include "raster/raster_image.h"

namespace mosalith {

// The rows of the width-wide picture whose pixel (x, y) is the unit's pixel
// (x mod unit width, y mod unit height). The unit (any depth, not empty)
// must outlive the source.
PictureRowSource RepeatedRows(const RasterImage& unit, int width);

// Counts a write's steps for its progress report, if it has one.
class ProgressCounter {
 public:
  ProgressCounter(const WriteProgress& report, std::int64_t total) : report_(report), total_(total) {}
  void Advance(std::int64_t steps = 1) {
    done_ += steps;
    if (report_) report_(done_, total_);
  }
  void Finish() const {
    if (report_) report_(total_, total_);
  }

 private:
  const WriteProgress& report_;
  std::int64_t total_;
  std::int64_t done_ = 0;
};

// The steps EncodeRepeatedPng counts: the rows it deflates and the rows it
// lays down.
std::int64_t RepeatedPngSteps(const RasterImage& unit, int height);

// The whole PNG file of that picture, width x height (each at least 1), at
// the resolution, handed to write piece by piece. Throws PngEncodingError.
void EncodeRepeatedPng(const RasterImage& unit, int width, int height, int dotsPerInch, const ByteSink& write,
                       ProgressCounter& progress);

// The unit's rows as a PNG holds them, each filtered and led by its filter
// type, in one zlib stream handed to write piece by piece: the IDAT data of
// the unit's own PNG, and a PDF image's FlateDecode data under the PNG
// predictors. Its steps are RepeatedPngSteps(unit, unit.Height()).
void DeflateUnitRows(const RasterImage& unit, const ByteSink& write, ProgressCounter& progress);

// The PNG file of a width x height picture (each at least 1) whose rows
// come from rows, each asked once, top to bottom. Throws PngEncodingError
// and whatever rows throws.
void EncodePng(int width, int height, const PictureRowSource& rows, int dotsPerInch, const ByteSink& write);

}  // namespace mosalith
