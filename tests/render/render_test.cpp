// SPDX-License-Identifier: GPL-3.0-or-later
// mosalith-render run as a subprocess: its exit codes and messages, and its
// files compared pixel for pixel with the library called directly.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "mosalith_version.h"
#include "pattern/compose.h"
#include "pattern/pattern_period.h"
#include "pattern/pattern_unit.h"
#include "pattern/wallpaper_groups.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_file.h"
#include "pictures/failure_text.h"
#include "pictures/picture_sources.h"
#include "tests/support/composer_steps.h"
#include "tests/support/fixtures.h"
#include "tests/support/system_call_log.h"
#include "tests/support/written_pictures.h"
#include "pictures/picture_writer.h"
#include "raster/picture_orientation.h"
#include "raster/view_resampling.h"
#include "tests/pictures/picture_fixtures.h"
#include "render_program.h"
#include "tools/render/group_sheet.h"


namespace mosalith {
namespace {

namespace fs = std::filesystem;
using testing::ComposeContinuedPattern;
using testing::FirstMismatch;
using testing::NoiseImage;
using testing::Outcome;
using testing::PlainCutOut;
using testing::ReadAll;
using testing::ReadBitmapFile;
using testing::ReadPngFile;
using testing::RenderTest;
using testing::Repeated;
using testing::WriteAll;


// What the library says when it loads the file itself, as the window shows it.
template <typename Load>
std::string LibraryFailure(Load load) {
  // The exception's text goes through FailureReportText before it is compared, since the program
  // is held to the wording of the finished message and not to the raw what() of the library.
  try {
    load();
  } catch (const std::exception& e) {
    return FailureReportText(e.what());
  }
  // Reached when the load succeeds. A visible text is returned and not an empty one, so that a
  // test expecting a failure shows in its mismatch that the library had nothing to complain about.
  return "(no failure)";
}

// Feeds the program one wrong command line after another and holds each to the same contract: exit
// code 2, nothing on standard output, a single prefixed line on standard error that points to
// --help, and no file written. The input is a real picture, so a refusal comes from the arguments
// and not from a failed load.
TEST_F(RenderTest, BadArgumentsGiveOneLineAndExitTwo) {
  const std::string in = Path("in.bmp").string(), out = Path("out.png").string();
  WritePictureFile(in, NoiseImage(480, 360, PixelDepth::Bits24, 1));
  // Several values lie one step outside what other tests accept. A cut-out is 80 pixels square in
  // a 480 x 360 view, so 400,280 is the last valid position and 401,0 and 0,281 are refused;
  // likewise method 6 after 5, side 16385 after 16384 and scale 17 after 16. A new limit in the
  // program has to be moved here as well.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus", in, out},         {"-x", in, out},
      {"--method", "6", in, out},   {"--method", "-1", in, out},  {"--method", "two", in, out},
      {"--fields", "25", in, out},  {"--fields", "", in, out},
      {"--cut", "401,0", in, out},  {"--cut", "0,281", in, out},  {"--cut", "-1,5", in, out},
      {"--cut", "1.5,2", in, out},  {"--cut", "12", in, out},     {"--cut", "a,b", in, out},
      {"--cut", "1,2,3", in, out},  {"--cut", " 1,2", in, out},
      {"--view", "tiles", in, out}, {"--sample", "Atlantis", out},
      {"--size", "0x10", in, out},  {"--size", "10x0", in, out},  {"--size", "16385x10", in, out},
      {"--size", "10x16385", in, out}, {"--size", "-5x10", in, out}, {"--size", "100", in, out},
      {"--size", "10x", in, out},   {"--size", "x10", in, out},   {"--size", "10x10x10", in, out},
      {"--size", "10X10", in, out}, {"--size", "10 x 10", in, out}, {"--size", "", in, out},
      {"--size", "100x100", "--view", "tile", in, out},           {"--view", "original", "--size=9x9", in, out},
      {"--size", "100x100", "--view", "source", in, out},
      {in, Path("out.gif").string()}, {in, Path("out").string()},
      {in},                         {},                           {"--sample", "62"},
      {"--sample", "62", in, out},  {in, out, out},               {in, out, "--method"},
      // The wallpaper groups' options.
      {"--group", "p5", in, out},   {"--group", "", in, out},     {"--group", "p4 ", in, out},
      {"--group", "p4", "--method", "1", in, out},                {"--method=0", "--group=pmm", in, out},
      {"--scale", "2", in, out},    {"--group", "p1", "--scale", "0", in, out},
      {"--group", "p1", "--scale", "17", in, out},                {"--group", "p1", "--scale", "1.5", in, out},
      {"--group", "p1", "--scale", "two", in, out},               {"--group", "p1", "--scale", "", in, out},
      {"--group", "p1", "--resample", "bilinear", in, out},       {"--group", "p1", "--resample", "Box", in, out},
      {"--resample", "box", in, out},                             {"--view", "sheet", "--size", "500x500", in, out},
      {"--view", "sheet", "--scale", "2", in, out},               {"--group", "p1", "--view", "sheet", "--scale", "1", in, out},
      {"--view", "sheet", "--method", "2", in, out},              {"--group", "p1", "--view", "tile", "--size", "9x9", in, out},
      // The friezes, the elements and the overlay.
      {"--frieze", "p3", in, out},  {"--frieze", "", in, out},    {"--frieze", "p1m", in, out},
      {"--frieze", "p2", "--group", "p2", in, out},               {"--method=1", "--frieze=p2mm", in, out},
      {"--frieze", "p2", "--view", "sheet", in, out},             {"--frieze", "p2", "--size", "100x100", in, out},
      {"--frieze", "p11m", "--size", "100x80", in, out},          {"--frieze", "p2", "--size", "0", in, out},
      {"--frieze", "p2", "--size", "16385", in, out},             {"--frieze", "p2", "--size", "12x", in, out},
      {"--frieze", "p1", "--view", "tile", "--size", "9", in, out},
      {"--frieze", "p2", "--repeat", "half-drop", in, out},        {"--frieze", "p2", "--paper", "a4", in, out},
      {"--frieze", "p2", "--size", "30cmx2cm", in, out},          {"--frieze", "p2", "--size", "2in", "--dpi", "10000", in, out},
      {"--view", "elements", out},  {"--view", "elements", in, out}, {"--view", "elements", in, Path("e.svg.png").string()},
      {"--view", "elements"},       {"--view", "elements", "--sample", "62", in, Path("e.svg").string()},
      {"--overlay", "elements", "--view", "source", in, out},     {"--overlay", "elements", "--view", "original", in, out},
      {"--overlay", "lines", in, out},                            {"--overlay", "", in, out},
      {"--overlay", "elements", "--view", "elements", Path("e.svg").string()},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string line;
    // The quotes keep empty arguments and those with blanks, such as " 1,2" or "p4 ", recognisable
    // in the trace of a failed case.
    for (const std::string& a : args) line += " '" + a + "'";
    SCOPED_TRACE("arguments:" + line);
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    // The first line break must be the last character, which makes the message exactly one line.
    // An empty text would pass this check too, because npos equals 0 - 1 in size_t; the prefix
    // check that follows refuses it.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    // With start position 0, rfind can match at the very beginning and nowhere else, so this is a
    // test for a prefix.
    EXPECT_EQ(outcome.err.rfind("mosalith-render: ", 0), 0u) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with(" (see --help)\n")) << outcome.err;
    // Picks the cases made of --size, its value and the two files; those that combine --size with
    // another option are longer or begin differently. Two wordings are told apart: two whole
    // numbers with a side of 0 or 16385 get the short range message, while values such as "10x" or
    // "100" get the long one, which quotes the value.
    if (args.size() == 4 && args[0] == "--size") {
      // Whole pixels out of range, or no size at all.
      const bool range = args[1] == "0x10" || args[1] == "10x0" || args[1] == "16385x10" || args[1] == "10x16385";
      EXPECT_EQ(outcome.err, range ? "mosalith-render: --size must be WxH, each 1 to 16384 (see --help)\n"
                                   : "mosalith-render: --size must be WxH in pixels, each 1 to 16384, or WxHmm, "
                                     "WxHcm or WxHin, not \"" + args[1] + "\" (see --help)\n");
    }
    // The directory is listed after each case, so an output created by one bad command line is
    // reported under that case. The capture files do not show up, as RunProgram has deleted them
    // before it returns.
    EXPECT_EQ(Files(), std::vector<std::string>{"in.bmp"});
  }
}

// Help that was asked for goes to standard output with exit code 0 and leaves standard error
// empty, the reverse of a refused command line. The sample entry must show both the name and the
// number, since --sample takes either.
TEST_F(RenderTest, HelpPrintsUsageAndExitsZero) {
  const Outcome outcome = Run({"--help"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out.rfind("Usage: mosalith-render", 0), 0u);
  EXPECT_NE(outcome.out.find("Felsendom (62)"), std::string::npos);
  EXPECT_EQ(outcome.err, "");
}

TEST_F(RenderTest, VersionWinsOverEveryOtherArgument) {
  const std::string version = std::string("mosalith-render ") + kProgramVersion + "\n" + kLicenceNotice;
  // Two of these lines would do something else without --version: method 9 is out of range and
  // would be refused, and the last line names a sample and an output and would render it. The
  // empty directory checked below shows that no rendering took place.
  const std::vector<std::string> cases[] = {
      {"--version"}, {"--method", "9", "--version"}, {"--version", "--help"}, {"--sample", "Felsendom", "--version", "x.png"}};
  for (const std::vector<std::string>& args : cases) {
    // The four cases have 1, 3, 2 and 4 arguments, so the count alone identifies the failing one.
    SCOPED_TRACE(args.size());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, version);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
  // After "--" it is a file name like any other.
  const Outcome operand = Run({"--sample", "Felsendom", "--", "--version"});
  // Here "--version" takes the place of the output file. It has no picture ending, so it is
  // refused with exit code 2, as the output "out" is among the bad arguments, and no version text
  // is printed.
  EXPECT_EQ(operand.exitCode, 2);
  EXPECT_EQ(operand.out, "");
}

TEST_F(RenderTest, LoadFailureShowsTheWindowsMessageAndLeavesTheOutputAlone) {
  WriteAll(Path("text.jpg"), "not a picture");
  WriteAll(Path("empty.jpg"), "");
  WriteAll(Path("text.BMP"), "not a picture");
  // The output exists beforehand with known content. A program that opened or truncated its output
  // before it had loaded the input would destroy this text, and the check at the end of each round
  // would show it.
  WriteAll(Path("out.bmp"), "the previous file");
  struct Case {
    std::string input;
    bool asBitmap;
  };
  // The flag selects the library call whose message the program has to repeat: LoadPictureFile for
  // the names with a bitmap ending, in upper or lower case, and LoadJpegFile for the others. Both
  // groups hold a file with wrong content and a file that does not exist, and the JPEG group an
  // empty one too.
  const Case cases[] = {{"text.jpg", false}, {"empty.jpg", false}, {"missing.jpg", false},
                        {"text.BMP", true},  {"missing.bmp", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string input = Path(c.input).string();
    // The expected message is produced by the library on the same path at run time, so a reworded
    // message needs no change here as long as the program and the library agree.
    const std::string expected = LibraryFailure([&] {
      PictureHolder holder(kViewWidth, kViewHeight);
      if (c.asBitmap) {
        LoadPictureFile(input, holder);
      } else {
        LoadJpegFile(input, holder.Bitmap());
      }
    });
    const Outcome outcome = Run({input, Path("out.bmp").string()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, expected + "\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadAll(Path("out.bmp")), "the previous file");
  }
  // One message is also spelled out in full. The loop compares the program with the library and
  // would not notice if both changed their wording together; this line does.
  EXPECT_EQ(Run({Path("missing.jpg").string(), Path("out.bmp").string()}).err,
            "Cannot open file " + Path("missing.jpg").string() + ".\n");
  // The names in byte order, as Files() sorts them: capitals come before small letters, so
  // "text.BMP" stands before "text.jpg". The missing inputs must not have been created by the
  // attempts to read them.
  EXPECT_EQ(Files(), (std::vector<std::string>{"empty.jpg", "out.bmp", "text.BMP", "text.jpg"}));
}

TEST_F(RenderTest, WriteFailureExitsOneAndLeavesNothingBehind) {
  WritePictureFile(Path("in.bmp").string(), NoiseImage(40, 30, PixelDepth::Bits24, 2));
  // A folder that does not exist makes the creation fail for any user. A write-protected folder
  // would not do, since the superuser may write there and the test would then depend on who runs
  // it.
  const std::string target = Path("no-such-folder/out.png").string();
  const Outcome outcome = Run({"--view", "source", Path("in.bmp").string(), target});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.err, "Cannot create file " + target + ": No such file or directory.\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"in.bmp"});
}

// The renderer run with the shim in front of its C library (LD_PRELOAD).
class ShimmedRun {
 public:
  // RunProgram hands the test's own environment to the program it starts, so setting the variable
  // here is enough to load the shim there. The running test is not affected, because the dynamic
  // linker reads LD_PRELOAD when a process starts.
  ShimmedRun() { ::setenv("LD_PRELOAD", MOSALITH_CALL_SHIM, 1); }
  // A copy would unset the variable in its own destructor while the first object still counts on
  // it, so copying is ruled out.
  ShimmedRun(const ShimmedRun&) = delete;
  ShimmedRun& operator=(const ShimmedRun&) = delete;
  // The variable is removed and not set back to an earlier value, so two of these objects must not
  // overlap: the end of the inner one would switch the shim off for the outer one.
  ~ShimmedRun() { ::unsetenv("LD_PRELOAD"); }
};

// The calls and their first word ("fsync file", "link 1234", ...) among
// the lines, of those that sync or name a file.
std::vector<std::string> SyncsAndNames(const std::vector<std::string>& lines) {
  std::vector<std::string> calls;
  for (const std::string& line : lines) {
    // Keeps a line that contains "sync" anywhere, which covers fsync, fdatasync and sync alike, or
    // that begins with link or rename. Lines such as those for fchmod are dropped, so the callers
    // can compare the whole remaining sequence.
    if (line.find("sync") == std::string::npos && !line.starts_with("link") && !line.starts_with("rename")) continue;
    // Cuts the line before its second blank: "fsync folder /tmp/x" becomes "fsync folder". With
    // fewer than two blanks the inner or outer search yields npos and the line is kept whole.
    calls.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
  }
  return calls;
}

// What the program asks of the disk: by default the data are synced before
// they take the output's name and the folder after; with --no-sync nothing
// at all is synced. Either way the file is whole.
TEST_F(RenderTest, TheOutputIsSyncedUnlessNoSyncIsGiven) {
  const RasterImage noise = NoiseImage(37, 23, PixelDepth::Bits24, 3);
  WritePictureFile(Path("in.bmp").string(), noise);
  const std::string out = Path("out.png").string();
  for (const bool noSync : {false, true}) {
    SCOPED_TRACE(noSync ? "--no-sync" : "default");
    std::vector<std::string> lines;
    {
      // The log and the preload last for this block alone. The lines are copied out before it
      // ends, so that the checks below work on plain strings.
      const testing::SystemCallLog log;
      const ShimmedRun shim;
      std::vector<std::string> args{"--view", "source", Path("in.bmp").string(), out};
      if (noSync) args.insert(args.begin(), "--no-sync");
      ASSERT_EQ(Run(args).exitCode, 0);
      lines = log.Lines();
    }
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    // The inode number is read from the finished output and must be the one in the logged link
    // call. This proves that the file given the output's name is the very file now found there,
    // and not just that some link was made.
    const std::string link = "link " + std::to_string(info.st_ino);
    if (noSync) {
      // The whole list is compared, so a single sync call of either kind in the log would make the
      // round fail.
      EXPECT_EQ(SyncsAndNames(lines), std::vector<std::string>{link});
    } else {
      // The order is the point of this check. If the name came before the data were on disk, a
      // crash could leave the output's name on an incomplete file; if the folder were not synced
      // afterwards, the name itself could be lost.
      EXPECT_EQ(SyncsAndNames(lines), (std::vector<std::string>{"fsync file", link, "fsync folder"}));
      // SyncsAndNames has cut off the path, so the uncut line is checked here: the folder synced
      // must be the output's own, and no logged call may follow it.
      EXPECT_EQ(lines.back(), "fsync folder " + dir_.string());
    }
    EXPECT_EQ(FirstMismatch(ReadPngFile(out), noise), "");
    // A link cannot take a name that is in use. The output is removed so that the second round
    // starts with a free name and can expect a link again.
    fs::remove(out);
  }
}

// A file system without unnamed files and without modes (FAT, some FUSE
// mounts) still takes the output whole, in place of the old file.
TEST_F(RenderTest, AFileSystemWithoutUnnamedFilesOrModesTakesTheOutput) {
  const RasterImage noise = NoiseImage(37, 23, PixelDepth::Bits24, 3);
  WritePictureFile(Path("in.bmp").string(), noise);
  WriteAll(Path("out.bmp"), "the previous file");
  // The two error numbers are those a system gives in this situation: EOPNOTSUPP when a file
  // system cannot open unnamed files, EPERM when it refuses to change a mode. They are handed over
  // as text, in the form name=number with a comma between them.
  const testing::SystemCallLog log("tmpfile=" + std::to_string(EOPNOTSUPP) + ",fchmod=" + std::to_string(EPERM));
  const ShimmedRun shim;
  const Outcome outcome = Run({"--view", "source", Path("in.bmp").string(), Path("out.bmp").string()});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("out.bmp")), noise), "");
  // The exact listing shows that the named temporary file, needed where unnamed ones are not
  // available, is gone after the run.
  EXPECT_EQ(Files(), (std::vector<std::string>{"in.bmp", "out.bmp"}));
  // The mode was asked for, and a named temporary file renamed into place.
  const std::vector<std::string> lines = log.Lines();
  // Exactly one attempt is expected: the program has to ask for the mode, accept the refusal and
  // go on, as the exit code 0 above shows.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("fchmod"); }), 1);
  // The output already exists here, and a rename replaces it in one step where a link would fail.
  // At no moment is the name without a complete file, old or new.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("rename"); }), 1);
}

// A bitmap with a colour table: 8 bits per pixel, rows bottom-up and padded.
std::string IndexedBitmap(int width, int height, const std::vector<Rgb>& palette, std::uint32_t seed) {
  // Bitmap rows are filled up to a multiple of four bytes. For the width 21 used below this gives
  // (21 + 3) & ~3 = 24, so three bytes of padding end each row.
  const int rowBytes = (width + 3) & ~3;
  // The pixels follow a file header of 14 bytes, an information header of 40 and four bytes for
  // each colour. Six colours give 54 + 24 = 78.
  const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(palette.size());
  // Filling with zeros settles all fields that are not set below, among them the compression,
  // where 0 means uncompressed, and the padding of the rows. For 21 x 11 pixels and six colours
  // the file has 78 + 24 * 11 = 342 bytes.
  std::string bytes(offset + static_cast<std::size_t>(rowBytes) * height, '\0');
  // Writes the lowest n bytes of v, least significant first, as the bitmap format demands,
  // whatever the byte order of the machine. The offset 78, for instance, is stored as 78, 0, 0, 0.
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B', bytes[1] = 'M';
  put(2, static_cast<std::uint32_t>(bytes.size()), 4);
  put(10, offset, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 8, 2);
  // The number of colours in use has to be stated: a 0 in this field would mean the full 256
  // entries for 8 bits per pixel, and a reader would look for a table longer than the one written
  // here.
  put(46, static_cast<std::uint32_t>(palette.size()), 4);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // A table entry is stored as blue, green, red and a zero byte, so blue goes into the lowest
    // byte of the little-endian number.
    put(54 + 4 * i, palette[i].b | palette[i].g << 8 | palette[i].r << 16, 4);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The remainder keeps each index inside the table. With seed 5 and six colours the first row
      // begins 5, 0, 1, 2, since 5, 12, 19 and 26 are divided by 6, so neighbours differ and a
      // shifted row or column is noticed. Row 0 is the lowest row of the picture.
      bytes[offset + static_cast<std::size_t>(y) * rowBytes + x] = static_cast<char>((seed + 7 * x + 13 * y) % palette.size());
    }
  }
  return bytes;
}

TEST_F(RenderTest, SourceViewRoundTripKeepsEveryPixel) {
  // An odd width, so bitmap rows carry padding.
  const RasterImage noise = NoiseImage(37, 23, PixelDepth::Bits24, 3);
  WritePictureFile(Path("noise.bmp").string(), noise);
  // Inputs are known by their first bytes: a PNG reads as one whatever its name.
  WritePictureFile(Path("noise.png").string(), noise);
  // The name is misleading on purpose and also holds a blank, so the case tests in one go that the
  // content decides the format and that a path with a blank reaches the program as one argument.
  fs::copy_file(Path("noise.png"), Path("png named.jpg"));
  const std::vector<Rgb> palette = {{10, 20, 30}, {250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {1, 2, 3}, {99, 98, 97}};
  WriteAll(Path("indexed.bmp"), IndexedBitmap(21, 11, palette, 5));
  const RasterImage indexed = ReadBitmapFile(Path("indexed.bmp"));
  // The expected picture comes from the library's own reader, so a wrong width here would make the
  // later comparisons meaningless; the test stops at once in that case.
  ASSERT_EQ(indexed.Width(), 21);

  // The expected picture is held by reference, so the images must be named variables that outlive
  // the loop, as noise and indexed are.
  struct Case {
    std::string input;
    const RasterImage& expected;
  };
  for (const Case& c : {Case{"noise.bmp", noise}, Case{"indexed.bmp", indexed}, Case{"noise.png", noise},
                        Case{"png named.jpg", noise}}) {
    for (const std::string output : {"out.bmp", "out.png", "OUT.BMP"}) {
      SCOPED_TRACE(c.input + " -> " + output);
      // Not waiting for the disk changes nothing in the file.
      std::vector<std::string> args = {"--view", "source", Path(c.input).string(), Path(output).string()};
      // This output covers two things at once: an ending in capitals and the run without syncing.
      // Its file must pass the same checks as the one from "out.bmp".
      if (output == "OUT.BMP") args.insert(args.begin(), "--no-sync");
      const Outcome outcome = Run(args);
      ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
      EXPECT_EQ(outcome.err, "");
      const bool png = output == "out.png";
      const RasterImage written = png ? ReadPngFile(Path(output)) : ReadBitmapFile(Path(output));
      EXPECT_EQ(FirstMismatch(written, c.expected), "");
      if (!png) {
        // 24 bits per pixel, bottom-up (a positive height), no colour table.
        const std::string bytes = ReadAll(Path(output));
        // Rows of three bytes per pixel, again rounded up to four. At a width of 37 this is 111
        // rounded to 112, so the file must have 54 + 112 * 23 = 2630 bytes.
        const int rowBytes = (3 * c.expected.Width() + 3) & ~3;
        EXPECT_EQ(bytes.size(), 54u + static_cast<std::size_t>(rowBytes) * c.expected.Height());
        EXPECT_EQ(bytes[28], 24);
        EXPECT_EQ(bytes[10], 54);
        // The height occupies bytes 22 to 25. The lowest byte is compared alone, which is enough
        // for the heights 23 and 11 used here.
        EXPECT_EQ(bytes[22], static_cast<char>(c.expected.Height()));
        // The highest byte of the height. Rows stored from the top down are marked by a negative
        // height, whose highest byte would be 255 and not 0.
        EXPECT_EQ(bytes[25], 0);
      }
      // Removed so that the next round cannot pass by reading the output of this one.
      fs::remove(Path(output));
    }
  }
}

TEST_F(RenderTest, PatternEqualsTheComposerCalledDirectly) {
  WritePictureFile(Path("in.bmp").string(), NoiseImage(480, 360, PixelDepth::Bits24, 4));
  // The source is read back through the library's loader, so both sides start from the picture as
  // it is loaded and a difference can only arise in the pattern itself.
  const RasterImage source = ReadBitmapFile(Path("in.bmp"));
  struct Cut {
    int x, y;
  };
  for (int method = 0; method <= 5; ++method) {
    for (const int fields : {16, 36}) {
      for (const Cut cut : {Cut{0, 0}, Cut{123, 77}, Cut{400, 280}}) {
        // The corner position is kept for methods 0, 2 and 4 with 36 fields. That makes 24 runs
        // for the two other positions and 3 for this one, 27 in all.
        if (cut.x == 400 && (method % 2 != 0 || fields == 16)) continue;  // the corner once per method pair
        const std::string cutText = std::to_string(cut.x) + "," + std::to_string(cut.y);
        SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(fields) + " fields, cut " + cutText);
        const Outcome outcome = Run({"--method", std::to_string(method), "--fields", std::to_string(fields), "--cut",
                                     cutText, Path("in.bmp").string(), Path("out.bmp").string()});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        // The composer works in these two pictures supplied by the caller. New ones are made for
        // each combination, so nothing left from an earlier method can enter the expected picture.
        PictureHolder tile(80, 80), rosette(160, 160);
        const FieldCount count = fields == 36 ? FieldCount::ThirtySix : FieldCount::Sixteen;
        // 16 fields give a view of 320 pixels a side and 36 fields one of 480; the expected
        // pattern has to be composed at the size the program chooses without --size.
        const int size = PatternViewSize(count);
        const RasterImage expected = ComposePattern(PatternRequest{
            .source = source, .cutX = cut.x, .cutY = cut.y, .design = PatternDesign::OfMethod(method, count),
            .viewWidth = size, .viewHeight = size, .tileHolder = tile, .rosetteHolder = rosette});
        EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("out.bmp")), expected), "");
      }
    }
  }
  // The defaults: method 3, 16 fields, cut-out at 0,0.
  ASSERT_EQ(Run({Path("in.bmp").string(), Path("default.png").string()}).exitCode, 0);
  PictureHolder tile(80, 80), rosette(160, 160);
  // Only the source and the working pictures are given. The position, the design and the view size
  // stay at the defaults of PatternRequest, so this holds the program's defaults to those of the
  // library.
  const RasterImage expected = ComposePattern(PatternRequest{.source = source, .tileHolder = tile, .rosetteHolder = rosette});
  EXPECT_EQ(FirstMismatch(ReadPngFile(Path("default.png")), expected), "");
}

// From a JPEG, the pattern and its tile are decoded only under the cut-out;
// they must still be the composer's on the whole picture.
TEST_F(RenderTest, PatternAndTileFromAJpegAreThoseOfTheWholePicture) {
  // Not 480 x 360, so the cut-out covers scaled rows.
  WritePictureFile(Path("in.jpg").string(), NoiseImage(531, 997, PixelDepth::Bits24, 9));
  // The reference decodes the whole picture, while the program may decode just the part it needs.
  // With 997 rows shown in 360, a view row stands for about 2.8 stored rows, so a region that is
  // cut a row too short would change pixels.
  const RasterImage source = DecodeJpeg(ReadPictureFile(Path("in.jpg").string()));
  for (const std::string cut : {"0,0", "123,77", "400,280"}) {
    // The number conversion stops at the comma, so "123,77" gives 123 from the whole text and 77
    // from the rest after the comma.
    const int cutX = std::stoi(cut), cutY = std::stoi(cut.substr(cut.find(',') + 1));
    for (const int method : {kSquareMirrorII, kTriangleTurn}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", cut " + cut);
      PictureHolder tile(80, 80), rosette(160, 160);
      const RasterImage expected = ComposePattern(
          PatternRequest{.source = source, .cutX = cutX, .cutY = cutY,
                         .design = PatternDesign::OfMethod(method, FieldCount::ThirtySix), .viewWidth = 480,
                         .viewHeight = 480, .tileHolder = tile, .rosetteHolder = rosette});
      const std::vector<std::string> common = {"--method", std::to_string(method), "--fields", "36", "--cut", cut,
                                               Path("in.jpg").string()};
      auto with = [&](std::vector<std::string> args, const std::string& output) {
        // The common part already ends with the input file, so the extra options land between the
        // input and the output, which is added last. The vector is passed by value, and common
        // stays unchanged for the next call.
        args.insert(args.begin(), common.begin(), common.end());
        args.push_back(Path(output).string());
        return args;
      };
      const Outcome pattern = Run(with({}, "out.bmp"));
      ASSERT_EQ(pattern.exitCode, 0) << pattern.err;
      EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("out.bmp")), expected), "");
      ASSERT_EQ(Run(with({"--view", "tile"}, "tile.bmp")).exitCode, 0);
      const PatternPeriod period = PeriodOfPattern(method);
      // The tile must equal the top left corner of the pattern, one period wide and high: the
      // pattern starts with a whole repeat unit at 0,0.
      EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("tile.bmp")), period.width, period.height,
                              [&](int x, int y) { return expected.PixelAt(x, y); }),
                "");
    }
  }
}

// A photo its camera stored on its side: the source, the pattern (which
// decodes only the rows it reads) and a group's pattern are those of the
// upright picture.
TEST_F(RenderTest, PhotosTakenTurnedAreRenderedUpright) {
  WritePictureFile(Path("plain.jpg").string(), NoiseImage(530, 390, PixelDepth::Bits24, 5));
  const std::vector<std::uint8_t> plain = ReadPictureFile(Path("plain.jpg").string());
  // The pixels as they lie in the file, without any turning. Each case derives its upright picture
  // from this one.
  const RasterImage stored = DecodeJpeg(plain);
  const struct {
    int tag;
    // The number is the orientation value written into the EXIF block, and the constant is the
    // matching change the library must make. Values 6 and 8 are quarter turns, so they also
    // exchange width and height.
    Orientation orientation;
  } cases[] = {{2, kMirroredLeftRight}, {3, kTurnedHalf}, {6, kTurnedClockwise}, {8, kTurnedCounterclockwise}};
  for (const auto& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.tag));
    const std::string input = Path("turned.jpg").string();
    // The compressed picture stays the same and just the EXIF block differs from case to case. Any
    // difference in the result is therefore due to the orientation. The same file is overwritten
    // each time.
    WriteAll(input, [&] {
      const std::vector<std::uint8_t> bytes = testing::WithApp1(plain, testing::ExifBlock(c.tag));
      return std::string(bytes.begin(), bytes.end());
    }());
    // For the quarter turns the stored 530 x 390 pixels become 390 x 530. The cut-out position is
    // applied to this upright picture, so a program that cut first and turned afterwards would
    // fail.
    const RasterImage upright = OrientedPicture(stored, c.orientation);
    ASSERT_EQ(Run({"--view", "source", input, Path("source.png").string()}).exitCode, 0);
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("source.png")), upright), "");

    PictureHolder tile(80, 80), rosette(160, 160);
    const RasterImage pattern = ComposePattern(
        PatternRequest{.source = upright, .cutX = 123, .cutY = 77,
                       .design = PatternDesign::OfMethod(kTriangleTurn, FieldCount::ThirtySix), .viewWidth = 480,
                       .viewHeight = 480, .tileHolder = tile, .rosetteHolder = rosette});
    // The command line says 5 where the library call above says kTriangleTurn, so the check also
    // holds the number and the constant together.
    ASSERT_EQ(Run({"--method", "5", "--fields", "36", "--cut", "123,77", input, Path("out.png").string()}).exitCode, 0);
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("out.png")), pattern), "");

    // The unit is built at scale 2 straight from the upright picture, a different path from the
    // numbered methods, which has to respect the orientation as well.
    const RasterImage unit = RepeatUnit(PatternDesign::OfGroup(WallpaperGroup::P4g, 2), upright, 123, 77);
    ASSERT_EQ(Run({"--group", "p4g", "--scale", "2", "--cut", "123,77", "--view", "tile", input,
                   Path("unit.png").string()})
                  .exitCode,
              0);
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("unit.png")), unit), "");
  }
}

TEST_F(RenderTest, SizeContinuesThePatternAndTileIsItsRepeatUnit) {
  WritePictureFile(Path("in.bmp").string(), NoiseImage(480, 360, PixelDepth::Bits24, 7));
  const RasterImage source = ReadBitmapFile(Path("in.bmp"));
  for (int method = 0; method <= 5; ++method) {
    for (const int fields : {16, 36}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(fields) + " fields");
      PictureHolder tile(80, 80), rosette(160, 160);
      const FieldCount count = fields == 36 ? FieldCount::ThirtySix : FieldCount::Sixteen;
      const int view = PatternViewSize(count);
      const PatternRequest request{.source = source, .cutX = 211, .cutY = 37,
                                   .design = PatternDesign::OfMethod(method, count), .viewWidth = view,
                                   .viewHeight = view, .tileHolder = tile, .rosetteHolder = rosette};
      // Both 1021 and 677 are prime numbers, so no repeat unit fits a whole number of times and
      // the right and lower edges cut through units. Both also exceed the larger view of 480, so
      // the pattern has to go on beyond it.
      const RasterImage continued = ComposeContinuedPattern(request, 1021, 677);
      const std::vector<std::string> common = {"--method", std::to_string(method), "--fields", std::to_string(fields),
                                               "--cut", "211,37", Path("in.bmp").string()};
      auto with = [&](std::vector<std::string> args, const std::string& output) {
        args.insert(args.begin(), common.begin(), common.end());
        args.push_back(Path(output).string());
        return args;
      };
      const Outcome large = Run(with({"--size", "1021x677"}, "large.bmp"));
      ASSERT_EQ(large.exitCode, 0) << large.err;
      EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("large.bmp")), continued), "");

      ASSERT_EQ(Run(with({"--view", "tile"}, "tile.png")).exitCode, 0);
      const RasterImage unit = ReadPngFile(Path("tile.png"));
      const PatternPeriod period = PeriodOfPattern(method);
      EXPECT_EQ(unit.Width(), period.width);
      EXPECT_EQ(unit.Height(), period.height);
      // Closes the circle: the unit from the --view tile run, laid side by side by the remainders
      // of x and y, must give the same large pattern that the composer continued.
      EXPECT_EQ(FirstMismatch(continued, 1021, 677,
                              [&](int x, int y) { return unit.PixelAt(x % unit.Width(), y % unit.Height()); }),
                "");
    }
  }
}

TEST_F(RenderTest, SizeOfTheViewOrSmallerGivesItsTopLeftPart) {
  WritePictureFile(Path("in.bmp").string(), NoiseImage(480, 360, PixelDepth::Bits24, 8));
  const RasterImage source = ReadBitmapFile(Path("in.bmp"));
  PictureHolder tile(80, 80), rosette(160, 160);
  // One pattern at the full view of 480 x 480 serves all cases, since a smaller size is expected
  // to be a part of it and not a pattern shrunk to fit.
  const RasterImage pattern =
      ComposePattern(PatternRequest{.source = source, .design = PatternDesign::OfMethod(4, FieldCount::ThirtySix),
                                    .viewWidth = 480, .viewHeight = 480, .tileHolder = tile, .rosetteHolder = rosette});
  struct Case {
    std::string size;
    int width, height;
  };
  // The sizes cover the full view, a single pixel, one side just under the view with the other
  // very small, and a number with a leading zero, which is accepted and read as 7.
  for (const Case& c : {Case{"480x480", 480, 480}, Case{"1x1", 1, 1}, Case{"479x3", 479, 3}, Case{"07x300", 7, 300}}) {
    SCOPED_TRACE(c.size);
    const Outcome outcome = Run({"--method", "4", "--fields", "36", "--size", c.size, Path("in.bmp").string(),
                                 Path("out.png").string()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("out.png")), c.width, c.height,
                            [&](int x, int y) { return pattern.PixelAt(x, y); }),
              "");
  }
}

// JPEG loses detail, so the pixels cannot be compared exactly and the test is limited to the size
// after decoding. The two names cover both endings, one of them in capitals.
TEST_F(RenderTest, JpegOutputDecodesToThePatternsSize) {
  for (const std::string output : {"out.jpg", "OUT.JPEG"}) {
    SCOPED_TRACE(output);
    const Outcome outcome = Run({"--sample", "62", "--size", "700x500", Path(output).string()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const RasterImage decoded = DecodeJpeg(ReadPictureFile(Path(output).string()));
    EXPECT_EQ(decoded.Width(), 700);
    EXPECT_EQ(decoded.Height(), 500);
  }
}

TEST_F(RenderTest, OriginalViewShowsTheStretchedPictureWithTheRedFrame) {
  // 240 x 180 stretched to 480 x 360: every source pixel becomes a 2 x 2 block.
  const RasterImage source = NoiseImage(240, 180, PixelDepth::Bits24, 6);
  WritePictureFile(Path("in.bmp").string(), source);
  struct Cut {
    int x, y;
  };
  for (const Cut cut : {Cut{123, 77}, Cut{0, 0}, Cut{400, 280}}) {
    SCOPED_TRACE(std::to_string(cut.x) + "," + std::to_string(cut.y));
    const std::string cutText = std::to_string(cut.x) + "," + std::to_string(cut.y);
    ASSERT_EQ(Run({"--view", "original", "--cut", cutText, Path("in.bmp").string(), Path("out.bmp").string()}).exitCode, 0);
    const auto expected = [&](int x, int y) {
      // The frame runs along cut.x and cut.x + 80 with both ends included, so it is 81 pixels
      // wide: at 123 it covers the columns 123 and 203. At 400,280 the right and lower lines would
      // fall on 480 and 360, outside the picture, and just the left and upper lines appear.
      const bool onVertical = (x == cut.x || x == cut.x + 80) && y >= cut.y && y <= cut.y + 80;
      const bool onHorizontal = (y == cut.y || y == cut.y + 80) && x >= cut.x && x <= cut.x + 80;
      // The frame takes precedence over the picture. Elsewhere the division by 2 undoes the
      // stretching: view pixel 5,7 shows source pixel 2,3.
      return onVertical || onHorizontal ? clRed : source.PixelAt(x / 2, y / 2);
    };
    EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("out.bmp")), 480, 360, expected), "");
  }
}

TEST_F(RenderTest, SampleByNameOrNumberInAnyCase) {
  PictureHolder holder(kViewWidth, kViewHeight);
  // The library knows the sample by an identifier of its own, while the program takes the display
  // name in any letter case or the number; all three forms must lead to this picture.
  LoadSampleJpeg("puz62", holder);
  for (const std::string name : {"Felsendom", "fELSENDOM", "62"}) {
    SCOPED_TRACE(name);
    const Outcome outcome = Run({"--sample", name, "--view", "source", Path("out.bmp").string()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("out.bmp")), holder.Bitmap()), "");
  }
  // A display name with a blank, and an option after the operand.
  EXPECT_EQ(Run({"--sample", "taj mahal", Path("taj.png").string(), "--method", "0"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(Path("taj.png")));
}

TEST_F(RenderTest, HelpListsEveryGroupWithItsDescription) {
  const Outcome outcome = Run({"--help"});
  ASSERT_EQ(outcome.exitCode, 0);
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    // The blank after the name matters: without it, the line of a longer name such as "p4m" would
    // also satisfy the search for "p4".
    EXPECT_NE(outcome.out.find(std::string(info.name) + " "), std::string::npos) << info.name;
    EXPECT_NE(outcome.out.find(info.english), std::string::npos) << info.name;
  }
}

// Every group, in any letter case: the pattern is the group's repeat unit
// repeated, at the view's size or --size, and --view tile is that unit.
TEST_F(RenderTest, GroupPatternIsItsRepeatUnitRepeated) {
  WritePictureFile(Path("in.bmp").string(), NoiseImage(480, 360, PixelDepth::Bits24, 12));
  const RasterImage source = ReadBitmapFile(Path("in.bmp"));
  // The source has exactly the view's size, so the tile can be cut out directly with no
  // resampling, and the expected unit depends on the group's construction alone.
  const RasterImage tile = PlainCutOut(source, 123, 77, 80);
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    SCOPED_TRACE(std::string(info.name));
    std::string upper(info.name);
    // The conversion to unsigned char is required because toupper is undefined for negative
    // values, which a plain char may hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const RasterImage unit = BuildRepeatUnit(info.group, tile);
    const PatternPeriod period = RepeatUnitOfGroup(info.group, 80);
    // The library states the period in two ways, by the unit it builds and by RepeatUnitOfGroup.
    // They must agree before the program's files are compared with either.
    ASSERT_EQ(unit.Width(), period.width);
    ASSERT_EQ(unit.Height(), period.height);
    const std::vector<std::string> common = {"--cut", "123,77", Path("in.bmp").string()};
    // The group is given in capitals here and in its listed spelling below. The --view option
    // follows both files, so options after the operands are covered too.
    ASSERT_EQ(Run({"--group", upper, "--cut", "123,77", Path("in.bmp").string(), Path("tile.png").string(),
                   "--view", "tile"}).exitCode, 0);
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("tile.png")), unit), "");
    ASSERT_EQ(Run({"--group", std::string(info.name), "--cut", "123,77", Path("in.bmp").string(),
                   Path("view.bmp").string()}).exitCode, 0);
    // Without --fields and --size the view is that of 16 fields, 320 x 320.
    EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("view.bmp")), 320, 320, Repeated(unit)), "");
    const Outcome sized = Run({"--group", std::string(info.name), "--cut", "123,77", "--size", "701x333",
                               Path("in.bmp").string(), Path("sized.png").string()});
    ASSERT_EQ(sized.exitCode, 0) << sized.err;
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("sized.png")), 701, 333, Repeated(unit)), "");
  }
}

// A picture of exactly 480 K x 360 K gives its own cut-out at K times the
// position as the tile, whatever the resampling; the view is K times as large.
TEST_F(RenderTest, ScaleTakesTheCutOutOfAPictureOfTheScaledViewsSize) {
  struct Case {
    int scale;
    std::string group, resample, fields;
  };
  for (const Case& c : {Case{2, "p1", "box", "16"}, Case{3, "p6m", "nearest", "36"}, Case{2, "cmm", "box", "36"},
                        Case{1, "p4m", "box", "16"}}) {
    SCOPED_TRACE("K = " + std::to_string(c.scale) + ", " + c.group);
    const int k = c.scale;
    // The picture grows with K, so one picture pixel falls on one pixel of the scaled view.
    // Nothing is averaged or skipped, which is why "box" and "nearest" must give the same exact
    // result.
    WritePictureFile(Path("in.bmp").string(), NoiseImage(480 * k, 360 * k, PixelDepth::Bits24, 13));
    const RasterImage source = ReadBitmapFile(Path("in.bmp"));
    // Positions on the command line stay in the unscaled view. For K = 2 the position 211,37 with
    // side 80 becomes 422,74 with side 160 in the picture.
    const RasterImage unit = BuildRepeatUnit(*FindWallpaperGroup(c.group), PlainCutOut(source, 211 * k, 37 * k, 80 * k));
    const Outcome outcome = Run({"--group", c.group, "--scale", std::to_string(k), "--resample", c.resample, "--fields",
                                 c.fields, "--cut", "211,37", Path("in.bmp").string(), Path("out.png").string()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // The view grows as well: 36 fields at K = 3 give 480 * 3 = 1440 pixels a side, 16 fields at K
    // = 2 give 640.
    const int side = (c.fields == "36" ? 480 : 320) * k;
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("out.png")), side, side, Repeated(unit)), "");
  }
}

// From a JPEG of an odd size, decoded only where the cut-out reads: the
// tile must be that of the whole picture.
TEST_F(RenderTest, GroupTileFromAJpegIsThatOfTheWholePicture) {
  WritePictureFile(Path("in.jpg").string(), NoiseImage(531, 997, PixelDepth::Bits24, 9));
  const RasterImage source = DecodeJpeg(ReadPictureFile(Path("in.jpg").string()));
  for (const Resampling how : {Resampling::Box, Resampling::Nearest}) {
    for (const std::string cut : {"0,0", "400,280", "123,77"}) {
      const int k = 3, cutX = std::stoi(cut), cutY = std::stoi(cut.substr(cut.find(',') + 1));
      const std::string resample = how == Resampling::Box ? "box" : "nearest";
      SCOPED_TRACE(resample + ", cut " + cut);
      // The cut-out in the scaled view of 1440 x 1080. For 400,280 it runs from 1200,840 to
      // 1440,1080 and touches the lower right corner, where a region with a missing last row or
      // column would show.
      const Rect area{cutX * k, cutY * k, (cutX + 80) * k, (cutY + 80) * k};
      const RasterImage tile = ResampleArea(source, 480 * k, 360 * k, area, how);
      // Group p1 repeats by shifts alone, so its repeat unit is the resampled tile itself, 240
      // pixels a side, and the file can be compared with it directly.
      const Outcome outcome = Run({"--group", "p1", "--scale", std::to_string(k), "--resample", resample, "--cut",
                                   cut, "--view", "tile", Path("in.jpg").string(), Path("tile.png").string()});
      ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
      EXPECT_EQ(FirstMismatch(ReadPngFile(Path("tile.png")), tile), "");
    }
  }
}

// A camera photo too large to load whole: the views of the whole picture
// refuse it, while the pattern, which decodes only what its cut-out reads,
// is made from that part.
TEST_F(RenderTest, APhotoTooLargeToLoadWholeStillGivesAPattern) {
  std::vector<std::uint8_t> jpeg = testing::EncodeJpeg(NoiseImage(16, 16, PixelDepth::Bits24, 2));
  // Marker C0 begins the frame header, the part of a JPEG that states its size.
  const std::size_t frame = testing::FindMarker(jpeg, 0xC0);
  const std::uint8_t size[] = {0x27, 0x10, 0x4E, 0x20};  // 10000 rows of 20000 pixels
  // The height begins 5 bytes after the start of the marker: two bytes for the marker, two for the
  // length and one for the precision come first. Height and width follow as two bytes each, high
  // byte first, so all four are replaced together.
  std::copy(std::begin(size), std::end(size), jpeg.begin() + static_cast<std::ptrdiff_t>(frame + 5));
  const std::string input = Path("large.jpg").string();
  WriteAll(input, std::string(jpeg.begin(), jpeg.end()));

  const Outcome source = Run({"--view", "source", input, Path("source.png").string()});
  EXPECT_EQ(source.exitCode, 1);
  // 20000 * 10000 is 200 million pixels, above the limit of 134217728. The message gives the width
  // first, although the file stores the height first.
  EXPECT_EQ(source.err, "Picture too large: 20000 x 10000 pixels (at most 134217728 pixels)\n");
  const PatternDesign design = PatternDesign::OfGroup(WallpaperGroup::P6m, 2);
  // The decoder reports the picture's size to the callback, which answers with the area the design
  // reads for a cut-out at 0,0. The expected unit is thus made from a partial decode too, as a
  // full one would be refused.
  const RasterImage unit = RepeatUnit(
      design, DecodeJpegRegion(jpeg, [&](int w, int h) { return design.PictureArea(w, h, 0, 0); }), 0, 0);
  const Outcome outcome =
      Run({"--group", "p6m", "--scale", "2", "--cut", "0,0", "--view", "tile", input, Path("unit.png").string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(FirstMismatch(ReadPngFile(Path("unit.png")), unit), "");
}

// The sheet: each panel shows its group's pattern from the lattice origin,
// with the group's name drawn beneath, each name differently.
TEST_F(RenderTest, SheetPanelsShowEachGroupsPatternAndName) {
  WritePictureFile(Path("in.bmp").string(), NoiseImage(613, 461, PixelDepth::Bits24, 14));
  const RasterImage source = ReadBitmapFile(Path("in.bmp"));
  // The picture is not of the view's size, so the tile is resampled: position 210,105 plus 80
  // gives the area up to 290,185 in the 480 x 360 view.
  const RasterImage tile = ResampleArea(source, 480, 360, Rect{210, 105, 290, 185}, Resampling::Box);
  const Outcome outcome = Run({"--view", "sheet", "--cut", "210,105", Path("in.bmp").string(), Path("sheet.png").string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const RasterImage sheet = ReadPngFile(Path("sheet.png"));
  std::vector<std::string> names;
  for (std::size_t i = 0; i < WallpaperGroups().size(); ++i) {
    const WallpaperGroupInfo& info = WallpaperGroups()[i];
    SCOPED_TRACE(std::string(info.name));
    const Rect panel = SheetPanel(static_cast<int>(i));
    // These checks stop the test before a panel of an impossible size or position is copied out of
    // the sheet.
    ASSERT_GE(panel.Width(), 200);
    ASSERT_GE(panel.Height(), 200);
    ASSERT_LE(panel.right, sheet.Width());
    const RasterImage unit = BuildRepeatUnit(info.group, tile);
    RasterImage shown = RasterImage::Sized(panel.Width(), panel.Height());
    CopyArea(shown, Rect{0, 0, panel.Width(), panel.Height()}, sheet, panel);
    // The comparison starts the unit at the panel's own top left corner. A panel that merely
    // continued a pattern from the sheet's corner would be shifted and fail.
    EXPECT_EQ(FirstMismatch(shown, panel.Width(), panel.Height(), Repeated(unit)), "");
    // The strip beneath the panel, down to the next row of panels, as text.
    std::string strip;
    // Looks at no more than 30 rows below the panel and stops at the end of the sheet, as the last
    // row of panels may have less space beneath it.
    for (int y = panel.bottom; y < std::min(panel.bottom + 30, sheet.Height()); ++y) {
      for (int x = panel.left; x < panel.right; ++x) strip += sheet.PixelAt(x, y) == clBlack ? '#' : '.';
    }
    // At least one black pixel must be there, so a panel without any name is caught even before
    // strips are compared.
    EXPECT_NE(strip.find('#'), std::string::npos);
    // The strips are compared as drawn, without reading the letters. Two equal strips would mean
    // that two panels carry the same name.
    EXPECT_EQ(std::find(names.begin(), names.end(), strip), names.end()) << "the same name strip as another group";
    names.push_back(strip);
  }
}

// Each side at its most, 16384, with the other at its least: the pattern's
// repeat unit continued that far.
TEST_F(RenderTest, SizesAtTheirMostAreTheUnitContinued) {
  const std::vector<std::string> common{"--sample", "62", "--method", "4", "--fields", "36"};
  std::vector<std::string> args = common;
  // The unit is made with the same sample, method and fields as the large pictures below, so it
  // can serve as their reference without composing anything in the test.
  args.insert(args.end(), {"--view", "tile", Path("tile.png").string()});
  ASSERT_EQ(Run(args).exitCode, 0);
  const RasterImage unit = ReadPngFile(Path("tile.png"));
  for (const std::string size : {"16384x1", "1x16384"}) {
    SCOPED_TRACE(size);
    args = common;
    args.insert(args.end(), {"--size", size, Path("out.png").string()});
    const Outcome outcome = Run(args);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const bool wide = size == "16384x1";
    // The wide picture shows the first row of the unit repeated, the tall one its first column.
    // Between them they test the continuation in both directions at the limit, with very few
    // pixels.
    EXPECT_EQ(FirstMismatch(ReadPngFile(Path("out.png")), wide ? 16384 : 1, wide ? 1 : 16384, Repeated(unit)), "");
  }
}

// The greatest scale, 16: a group's repeat unit 16 times as large.
TEST_F(RenderTest, TheGreatestScaleIsAccepted) {
  const Outcome outcome = Run({"--sample", "62", "--group", "p2", "--scale", "16", "--view", "tile",
                               Path("tile.png").string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const RasterImage unit = ReadPngFile(Path("tile.png"));
  // At scale 1 the unit of p2 is two tiles wide and one high, 160 x 80, so the file must measure
  // 2560 x 1280.
  EXPECT_EQ(unit.Width(), 160 * 16);
  EXPECT_EQ(unit.Height(), 80 * 16);
}

}  // namespace
}  // namespace mosalith
