// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// mosalith-render run as a subprocess in a folder of its own, for the
// tests that hold its files to the library called directly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pattern/pattern_design.h"
#include "pictures/picture_sources.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"
#include "program_run.h"

namespace mosalith::testing {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "mosalith-render-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  Outcome Run(const std::vector<std::string>& args) { return RunProgram(MOSALITH_RENDER_PROGRAM, args, dir_); }

  // The files the program left behind in the test directory.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

inline RasterImage ReadBitmapFile(const fs::path& path) {
  PictureHolder holder(kViewWidth, kViewHeight);
  LoadPictureFile(path.string(), holder);
  RasterImage image;
  AssignImage(image, holder.Bitmap());
  return image;
}

// The cut-out of a picture of exactly the view's size, as it is.
inline RasterImage PlainCutOut(const RasterImage& picture, int left, int top, int side) {
  RasterImage tile = RasterImage::Sized(side, side);
  CopyArea(tile, Rect{0, 0, side, side}, picture, Rect{left, top, left + side, top + side});
  return tile;
}

inline std::function<Rgb(int, int)> Repeated(const RasterImage& unit) {
  return [&unit](int x, int y) { return unit.PixelAt(x % unit.Width(), y % unit.Height()); };
}

}  // namespace mosalith::testing
