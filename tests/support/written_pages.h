// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading back the PDF and SVG pages that the program writes, with readers
// of the tests' own: a PDF parser that follows the cross-reference table to
// every object and decodes the image with zlib, and expat for the SVG's
// XML. Each reader takes the page apart as the program promises to build
// it (one page filled with one tiling pattern whose cell is one image, and
// perhaps one more image drawn once over it at the top-left corner) and
// says what is wrong with it otherwise. Qt-free.

#include <array>
#include <filesystem>
#include <string>

#include "raster/raster_image.h"

namespace mosalith::testing {

struct PdfPage {
  std::string error;  // empty when the file is sound and built as promised
  double width = 0, height = 0;  // the MediaBox, in points
  int stepAcross = 0, stepDown = 0;  // XStep and YStep, in the pattern's space
  std::array<double, 6> matrix{};    // the pattern's space to the page's
  // Where the cell's image lies on the page (the image's unit square to
  // points): the pattern's cm and matrix together.
  std::array<double, 6> imageOnPage{};
  bool interpolated = true;
  RasterImage cell;  // the image, its FlateDecode and PNG predictors undone
  // The image drawn once over the tiling, if there is one: where its unit
  // square lies on the page, and its pixels.
  std::array<double, 6> cornerOnPage{};
  bool cornerInterpolated = true;
  RasterImage corner;
};
PdfPage ReadPdfPage(const std::filesystem::path& path);

struct SvgPage {
  std::string error;  // empty when the file is sound and built as promised
  std::string width, height;  // as written, with their unit: "209.9733mm"
  std::array<double, 4> viewBox{};
  int patternWidth = 0, patternHeight = 0;
  double rectWidth = 0, rectHeight = 0;
  std::string imageRendering, style;  // the image's attributes
  RasterImage cell;  // the embedded PNG, decoded by libpng
  // The image drawn once after the rectangle, if there is one: where it
  // lies, and its attributes and pixels as the cell's.
  double cornerX = 0, cornerY = 0, cornerWidth = 0, cornerHeight = 0;
  std::string cornerRendering, cornerStyle;
  RasterImage corner;
};
SvgPage ReadSvgPage(const std::filesystem::path& path);

}  // namespace mosalith::testing
