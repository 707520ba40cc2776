// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// mosalith-render run as a subprocess in a folder of its own, for the
// tests that hold its files to the library called directly.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

extern char** environ;

namespace mosalith::testing {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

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

  // Runs the program with its standard output and error captured in files
  // (not pipes, so a long usage text cannot block it).
  Outcome Run(const std::vector<std::string>& args) {
    const fs::path outFile = dir_ / "stdout.txt", errFile = dir_ / "stderr.txt";
    std::vector<char*> argv{const_cast<char*>(MOSALITH_RENDER_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome outcome;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = ReadAll(outFile);
    outcome.err = ReadAll(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return outcome;
  }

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
