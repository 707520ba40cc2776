// SPDX-License-Identifier: GPL-3.0-or-later
// What a save asks of the file system, call by call, as the shim in front of
// the C library records it: the data synced before they take the name, the
// folder after, nothing synced without the wait, and saves that go on where
// a file system has no unnamed files or no modes. A program of its own: the
// shim stands in front of every call of these in it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/picture_writer.h"
#include "pictures/replacing_file.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"
#include "tests/support/system_call_log.h"
#include "tests/support/written_pictures.h"

namespace mosalith {
namespace {

namespace fs = std::filesystem;
using testing::FirstMismatch;
using testing::NoiseImage;
using testing::SystemCallLog;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string InodeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? std::to_string(info.st_ino) : "(none)";
}

// The log with the data file's inode written as FILE and every temporary
// name as TEMP, so that a sequence reads as the promise it checks.
std::vector<std::string> Readable(const std::vector<std::string>& lines, const fs::path& saved) {
  const std::string inode = InodeOf(saved), marker = "/.mosalith-";
  std::vector<std::string> result;
  for (std::string line : lines) {
    // A path (no blanks) that ends in the marker and ten letters.
    for (std::size_t at; (at = line.find(marker)) != std::string::npos;) {
      const std::size_t start = line.rfind(' ', at) + 1, end = at + marker.size() + 10;
      line.replace(start, end - start, "TEMP");
    }
    for (std::size_t at; (at = line.find(" " + inode + " ")) != std::string::npos;) line.replace(at, inode.size() + 2, " FILE ");
    if (line.ends_with(" " + inode)) line.replace(line.size() - inode.size(), inode.size(), "FILE");
    result.push_back(line);
  }
  return result;
}

// Saves as the window and the renderer do: a whole picture, or a repeat unit.
void Save(const std::string& fileName, bool repeated) {
  const RasterImage picture = NoiseImage(23, 11, PixelDepth::Bits24, 3);
  if (repeated) {
    WriteRepeatedPictureFile(fileName, picture, 50, 40);
  } else {
    WritePictureFile(fileName, picture);
  }
}

// A fresh folder for each test's files.
class SaveFolder : public ::testing::Test {
 protected:
  void TearDown() override {
    UseNamedTemporaryFilesOnly(false);
    SetSavesReachTheDisk(true);
  }
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  std::vector<std::string> Files() const { return folder_.Files(); }

  testing::TempDir folder_;
  const fs::path& dir_ = folder_.Folder();
};

// Every rule holds for both kinds of temporary file: with no name, or a
// short random one.
class SaveCalls : public SaveFolder, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { UseNamedTemporaryFilesOnly(GetParam()); }
  bool Named() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Writer, SaveCalls, ::testing::Values(false, true),
                         [](const auto& kind) { return kind.param ? "Named" : "Unnamed"; });

// The data reach the disk before the file takes its name, and the folder
// after: a power cut leaves the old file or the new one. An unnamed file
// takes a new name by a link; over an old file only a rename replaces, so
// it is linked under a temporary name first.
TEST_P(SaveCalls, TheDataAreSyncedBeforeTheNameAndTheFolderAfter) {
  for (const std::string name : {"out.png", "out.jpg", "out.bmp", "repeated.png"}) {
    for (const bool replacing : {false, true}) {
      SCOPED_TRACE(name + (replacing ? ", replacing" : ", new"));
      const std::string target = Path(name);
      if (replacing) {
        std::ofstream(target) << "the previous file";
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
      }
      std::vector<std::string> lines;
      {
        const SystemCallLog log;
        Save(target, name == "repeated.png");
        lines = log.Lines();
      }
      std::vector<std::string> expected;
      if (replacing) expected.push_back("fchmod 640");
      expected.push_back("fsync file FILE");
      if (Named()) {
        expected.push_back("rename FILE TEMP -> " + target);
      } else if (replacing) {
        expected.push_back("link FILE -> TEMP");
        expected.push_back("rename FILE TEMP -> " + target);
      } else {
        expected.push_back("link FILE -> " + target);
      }
      expected.push_back("fsync folder " + dir_.string());
      EXPECT_EQ(Readable(lines, target), expected);
      EXPECT_EQ(Files(), std::vector<std::string>{name});
      fs::remove(target);
    }
  }
}

// The renderer's --no-sync: not one sync of any kind, and the file still
// appears whole under its name.
TEST_P(SaveCalls, WithoutTheWaitNothingIsSynced) {
  SetSavesReachTheDisk(false);
  for (const std::string name : {"out.png", "out.jpg", "out.bmp", "repeated.png"}) {
    SCOPED_TRACE(name);
    std::ofstream(Path(name)) << "the previous file";
    const SystemCallLog log;
    Save(Path(name), name == "repeated.png");
    for (const std::string& line : log.Lines()) {
      EXPECT_EQ(line.find("sync"), std::string::npos) << line;
    }
    EXPECT_EQ(Readable(log.Lines(), Path(name)).back(), "rename FILE TEMP -> " + Path(name));
  }
}

// A link in one folder naming a file in another, by a name relative to the
// link's own folder: the data go to that folder, are renamed there, and
// that folder is synced.
TEST_P(SaveCalls, ThroughALinkTheFoldersOfTheFileItNamesAreUsed) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  std::ofstream(Path("b/real.png")) << "the previous file";
  fs::create_symlink("../b/real.png", dir_ / "a" / "link.png");
  const SystemCallLog log;
  Save(Path("a/link.png"), false);
  const std::vector<std::string> lines = Readable(log.Lines(), Path("b/real.png"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "fsync folder " + (dir_ / "b").string());
  EXPECT_EQ(lines[lines.size() - 2], "rename FILE TEMP -> " + Path("a/../b/real.png"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "a" / "link.png"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"a", "a/link.png", "b", "b/real.png"}));
}

// FAT and some FUSE mounts keep no modes, and say so in one of three ways:
// the file is replaced all the same. Any other failure of fchmod keeps the
// old file.
TEST_P(SaveCalls, AFileSystemWithoutModesStillTakesTheFile) {
  const RasterImage picture = NoiseImage(23, 11, PixelDepth::Bits24, 3);
  for (const int error : {ENOSYS, EPERM, ENOTSUP}) {
    SCOPED_TRACE(error);
    std::ofstream(Path("out.png")) << "the previous file";
    {
      const SystemCallLog log("fchmod=" + std::to_string(error));
      WritePictureFile(Path("out.png"), picture);
    }
    EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("out.png")), picture), "");
    EXPECT_EQ(Files(), std::vector<std::string>{"out.png"});
  }
  std::ofstream(Path("out.png")) << "the previous file";
  const SystemCallLog log("fchmod=" + std::to_string(EIO));
  EXPECT_EQ(testing::FailureOf([&] { WritePictureFile(Path("out.png"), picture); }),
            "Cannot create file " + Path("out.png") + ": Input/output error");
  EXPECT_EQ(ReadAll(Path("out.png")), "the previous file");
  EXPECT_EQ(Files(), std::vector<std::string>{"out.png"});
}

// Kernels and file systems without unnamed files refuse them in one of three
// ways; a save then goes through a named temporary file. Any other refusal
// is a failure to create the file.
TEST_F(SaveFolder, WithoutUnnamedFilesANamedTemporaryIsUsed) {
  for (const int error : {EOPNOTSUPP, EISDIR, EINVAL}) {
    SCOPED_TRACE(error);
    std::vector<std::string> lines;
    {
      const SystemCallLog log("tmpfile=" + std::to_string(error));
      Save(Path("out.bmp"), false);
      lines = log.Lines();
    }
    EXPECT_EQ(Readable(lines, Path("out.bmp")),
              (std::vector<std::string>{"fsync file FILE", "rename FILE TEMP -> " + Path("out.bmp"),
                                        "fsync folder " + dir_.string()}));
    EXPECT_EQ(Files(), std::vector<std::string>{"out.bmp"});
    fs::remove(Path("out.bmp"));
  }
  const SystemCallLog log("tmpfile=" + std::to_string(EACCES));
  EXPECT_EQ(testing::FailureOf([&] { Save(Path("out.bmp"), false); }),
            "Cannot create file " + Path("out.bmp") + ": Permission denied");
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

// A data sync that fails is a failed save: the old file stays. A folder
// sync that fails comes after the file has taken its name: it is saved, and
// the error says so and what it may not survive.
TEST_P(SaveCalls, SyncFailuresAreReportedAsWhatTheyAre) {
  std::ofstream(Path("out.png")) << "the previous file";
  {
    const SystemCallLog log("fsync file=" + std::to_string(EIO));
    EXPECT_EQ(testing::FailureOf([&] { Save(Path("out.png"), false); }),
              "Cannot write file " + Path("out.png") + ": Input/output error");
  }
  EXPECT_EQ(ReadAll(Path("out.png")), "the previous file");
  EXPECT_EQ(Files(), std::vector<std::string>{"out.png"});

  const RasterImage picture = NoiseImage(23, 11, PixelDepth::Bits24, 3);
  const SystemCallLog log("fsync folder=" + std::to_string(EIO));
  try {
    WritePictureFile(Path("out.png"), picture);
    ADD_FAILURE() << "no error";
  } catch (const PictureWriteError& e) {
    EXPECT_EQ(e.Failure(), WriteFailure::FolderNotSynced);
    EXPECT_EQ(e.ErrorNumber(), EIO);
    EXPECT_STREQ(e.what(), ("File " + Path("out.png") +
                            " is saved but may not survive a power cut: cannot sync its folder: Input/output error")
                               .c_str());
  }
  EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("out.png")), picture), "");
  EXPECT_EQ(Files(), std::vector<std::string>{"out.png"});
}

// Replacing a file gives the new data a name for a moment before the rename
// (always so for a named temporary; an unnamed file is linked to one): a
// signal that ends the program then, as the data are synced or as they take
// the target's name, removes it, and the old file stays.
TEST_P(SaveCalls, ASignalAsTheFileTakesItsNameLeavesTheOldFile) {
  for (const std::string call : {"fsync file", "rename"}) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(call + ", signal " + std::to_string(signalNumber));
      std::ofstream(Path("kept.png")) << "the previous file";
      const SystemCallLog log("", call + "=" + std::to_string(signalNumber));
      const pid_t pid = fork();
      if (pid == 0) {
        Save(Path("kept.png"), false);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
      EXPECT_EQ(ReadAll(Path("kept.png")), "the previous file");
      EXPECT_EQ(Files(), std::vector<std::string>{"kept.png"});
    }
  }
}

}  // namespace
}  // namespace mosalith
