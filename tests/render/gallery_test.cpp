// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures under docs/gallery are made by tools/make_gallery.sh, and the
// README shows them as what the program draws. The script is run here into a
// fresh folder and every picture it makes must equal, pixel for pixel, the
// one under docs/gallery: decoded pixels are compared, not file bytes, so
// PNG compression settings may change.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/pictures/picture_fixtures.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/written_pictures.h"

extern char** environ;

namespace mosalith {
namespace {

namespace fs = std::filesystem;
using testing::FirstMismatch;
using testing::ReadPngFile;
using testing::TempDir;

const fs::path kGallery = fs::path(MOSALITH_SOURCE_DIR) / "docs" / "gallery";

// Runs the gallery script with this build's renderer, writing into folder;
// its output goes to log. Gives the exit code, or -1 when it did not run.
int RunGalleryScript(const fs::path& folder, const fs::path& log) {
  const std::string script = (fs::path(MOSALITH_SOURCE_DIR) / "tools" / "make_gallery.sh").string();
  std::vector<std::string> settings = {std::string("MOSALITH_RENDER=") + MOSALITH_RENDER_PROGRAM,
                                       "MOSALITH_GALLERY_DIR=" + folder.string()};
  std::vector<char*> env;
  for (std::string& setting : settings) env.push_back(setting.data());
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("MOSALITH_RENDER=") && !entry.starts_with("MOSALITH_GALLERY_DIR=")) env.push_back(*e);
  }
  env.push_back(nullptr);
  std::string bash = "bash";
  std::vector<char*> argv = {bash.data(), const_cast<char*>(script.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int exitCode = -1;
  if (posix_spawnp(&pid, "bash", &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return exitCode;
}

bool IsJpeg(const fs::path& path) { return path.extension() == ".jpg"; }

std::vector<std::string> PictureNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".png" || IsJpeg(entry.path())) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A JPEG is compared by what the project's decoder makes of it: the same
// encoder and quality give the same pixels.
RasterImage ReadPicture(const fs::path& path) {
  return IsJpeg(path) ? DecodeJpeg(ReadPictureFile(path.string())) : ReadPngFile(path);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Gallery, EveryPictureTheScriptMakesIsWhatTheBuildRenders) {
  const TempDir dir;
  const fs::path made = dir.Path("gallery"), log = dir.Path("log.txt");
  ASSERT_EQ(RunGalleryScript(made, log), 0) << ReadAll(log);
  const std::vector<std::string> names = PictureNames(made);
  ASSERT_FALSE(names.empty()) << ReadAll(log);
  for (const std::string& name : names) {
    EXPECT_EQ(FirstMismatch(ReadPicture(kGallery / name), ReadPicture(made / name)), "")
        << "docs/gallery/" << name << " is not what this build renders: run tools/make_gallery.sh";
  }
  EXPECT_EQ(PictureNames(kGallery), names) << "docs/gallery holds pictures that tools/make_gallery.sh does not make";
}

}  // namespace
}  // namespace mosalith
