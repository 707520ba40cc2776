// mosalith-render run as a subprocess: its exit codes and messages, and its
// files compared pixel for pixel with the library called directly.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "pattern/compose.h"
#include "pattern/pattern_period.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_file.h"
#include "pictures/failure_text.h"
#include "pictures/picture_sources.h"
#include "tests/support/fixtures.h"
#include "tests/support/written_pictures.h"
#include "pictures/picture_writer.h"

// Runs the built program in a scratch directory and judges it by exit code, captured text and the
// files it leaves. The fixture creates that directory before a test and deletes it afterwards;
// inputs, outputs and the two capture files all live there. Expected pictures are made in this
// process by the library's loaders and composer, or from pixel formulas, then compared through
// FirstMismatch, whose empty string means agreement. Where a picture is expected, the exit code is
// asserted first, so a failed run stops the test with the program's own message instead of a pixel
// difference.
extern char** environ;

namespace mosalith {
namespace {

namespace fs = std::filesystem;
using testing::FirstMismatch;
using testing::NoiseImage;
using testing::ReadPngFile;

struct Outcome {
  // Stays -1 when the program could not be started or was ended by a signal. Exit codes lie in 0
  // to 255, so the value cannot be mistaken for one.
  int exitCode = -1;
  std::string out, err;
};

// Binary mode keeps the bytes as they are, since tests index into them and compare lengths. A file
// that cannot be opened reads as "", the same as an empty one.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the program is started on it.
  std::ofstream(path, std::ios::binary) << bytes;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string with its own
    // buffer. Afterwards that string holds the name of the new directory.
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
    // The argument array borrows the characters of args, which outlive the call. The casts are
    // there because posix_spawn takes pointers to non-const char; the first entry is both the
    // program's path and its argv[0].
    std::vector<char*> argv{const_cast<char*>(MOSALITH_RENDER_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The array has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These openings happen in the child just before the program starts, on descriptors 1 and 2,
    // so the test's own output stays where it was.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome outcome;
    // posix_spawn returns an error number, with 0 for success, and takes the path as given without
    // searching PATH. If it fails there is no child to wait for.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      // Waiting for the end of the child also guarantees that both capture files are complete when
      // they are read below.
      waitpid(pid, &status, 0);
      // WEXITSTATUS has a meaning only after a normal exit. A crash therefore reports -1 and
      // cannot pass for an expected 1 or 2.
      outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = ReadAll(outFile);
    outcome.err = ReadAll(errFile);
    // Removed before returning, so that Files lists just what the test and the program put into
    // the directory.
    fs::remove(outFile);
    fs::remove(errFile);
    return outcome;
  }

  // The files the program left behind in the test directory.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted for comparison. The
    // order is by byte: "text.BMP" comes before "text.jpg" because capitals precede small letters.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Goes through the library's own loader, so a source read this way has the pixels the library sees
// in the file. Nothing is caught here: an exception from loading fails the test that called it.
RasterImage ReadBitmapFile(const fs::path& path) {
  PictureHolder holder(kViewWidth, kViewHeight);
  LoadPictureFile(path.string(), holder);
  RasterImage image;
  AssignImage(image, holder.Bitmap());
  return image;
}

// What the library says when it loads the file itself, as the window shows it.
template <typename Load>
std::string LibraryFailure(Load load) {
  try {
    load();
  } catch (const std::exception& e) {
    // The exception's text passes through the same report function the expected message needs, so
    // tests compare finished wording, not the raw what().
    return FailureReportText(e.what());
  }
  // A load that unexpectedly succeeds yields this text, which then fails the comparison with the
  // program's error output.
  return "(no failure)";
}

TEST_F(RenderTest, BadArgumentsGiveOneLineAndExitTwo) {
  const std::string in = Path("in.bmp").string(), out = Path("out.png").string();
  // The input is a good picture, so a refusal must come from the arguments. It must also be the
  // one file left after each run.
  WritePictureFile(in, NoiseImage(480, 360, PixelDepth::Bits24, 1));
  // Limits are tried one step outside: a cut-out is 80 pixels wide in a 480 x 360 view, so 400,280
  // is the last valid corner and 401,0 and 0,281 must fail. Likewise 16385 is one above the
  // largest size. Other rows cover malformed numbers, --size with a view that does not accept it,
  // unusable output extensions, and operands or option values that are lacking or too many.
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
  };
  for (const std::vector<std::string>& args : cases) {
    // Quotes around each argument make empty ones and stray blanks visible in the trace.
    std::string line;
    for (const std::string& a : args) line += " '" + a + "'";
    SCOPED_TRACE("arguments:" + line);
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    // The first line break must be the last character, which means exactly one line. For empty
    // text both sides wrap to the same largest value, so it is the prefix check below that rejects
    // silence.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    // Searching backwards from position 0 can match only at position 0, so this tests the
    // beginning of the text.
    EXPECT_EQ(outcome.err.rfind("mosalith-render: ", 0), 0u) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with(" (see --help)\n")) << outcome.err;
    // Four arguments starting with --size are the rows where the value itself is malformed or out
    // of range. Rows that combine --size with --view have five or six and are not held to this
    // wording.
    if (args.size() == 4 && args[0] == "--size") {
      EXPECT_EQ(outcome.err, "mosalith-render: --size must be WxH, each 1 to 16384 (see --help)\n");
    }
    // A refused command line must not have created the output file.
    EXPECT_EQ(Files(), std::vector<std::string>{"in.bmp"});
  }
}

TEST_F(RenderTest, HelpPrintsUsageAndExitsZero) {
  const Outcome outcome = Run({"--help"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out.rfind("Usage: mosalith-render", 0), 0u);
  // The usage text must list the samples, each with the number that --sample accepts in place of
  // its name.
  EXPECT_NE(outcome.out.find("Felsendom (62)"), std::string::npos);
  EXPECT_EQ(outcome.err, "");
}

TEST_F(RenderTest, LoadFailureShowsTheWindowsMessageAndLeavesTheOutputAlone) {
  WriteAll(Path("text.jpg"), "not a picture");
  WriteAll(Path("empty.jpg"), "");
  WriteAll(Path("text.BMP"), "not a picture");
  // The output exists beforehand, so a program that opened or truncated it before reading the
  // input would be caught.
  WriteAll(Path("out.bmp"), "the previous file");
  struct Case {
    std::string input;
    // Selects the library loader that supplies the expected message; it must agree with the
    // input's extension.
    bool asBitmap;
  };
  // The two "missing" names are deliberately not created above. "text.BMP" also requires the
  // extension to be recognised in capitals.
  const Case cases[] = {{"text.jpg", false}, {"empty.jpg", false}, {"missing.jpg", false},
                        {"text.BMP", true},  {"missing.bmp", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string input = Path(c.input).string();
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
    // The program adds nothing to the library's message but the line break.
    EXPECT_EQ(outcome.err, expected + "\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadAll(Path("out.bmp")), "the previous file");
  }
  // One message is also spelled out. The comparison above takes its expectation from the library,
  // so it would not notice a change of wording there.
  EXPECT_EQ(Run({Path("missing.jpg").string(), Path("out.bmp").string()}).err,
            "Cannot open file " + Path("missing.jpg").string() + ".\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"empty.jpg", "out.bmp", "text.BMP", "text.jpg"}));
}

TEST_F(RenderTest, WriteFailureExitsOneAndLeavesNothingBehind) {
  // The input loads without trouble, so the failure can arise only at the output, whose folder
  // does not exist.
  WritePictureFile(Path("in.bmp").string(), NoiseImage(40, 30, PixelDepth::Bits24, 2));
  const std::string target = Path("no-such-folder/out.png").string();
  const Outcome outcome = Run({"--view", "source", Path("in.bmp").string(), target});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.err, "Cannot create file " + target + ": No such file or directory.\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"in.bmp"});
}

// A bitmap with a colour table: 8 bits per pixel, rows bottom-up and padded.
std::string IndexedBitmap(int width, int height, const std::vector<Rgb>& palette, std::uint32_t seed) {
  // Rows are padded to a multiple of four bytes: a width of 21 gives (21 + 3) & ~3 = 24.
  const int rowBytes = (width + 3) & ~3;
  // The pixels follow 14 bytes of file header, 40 of picture header and four per colour. Six
  // colours give 54 + 24 = 78.
  const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(palette.size());
  // Filling with zeros settles the row padding and the header fields not set below, among them
  // compression, where 0 means none.
  std::string bytes(offset + static_cast<std::size_t>(rowBytes) * height, '\0');
  // Stores the lowest n bytes of v with the least significant first, as bitmap headers require:
  // 342 in four bytes becomes 56 01 00 00 in hexadecimal.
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
  // The number of colours must be stated, because 0 here would mean a full table of 256.
  put(46, static_cast<std::uint32_t>(palette.size()), 4);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // A table entry is blue, green, red and a zero byte, so {10, 20, 30} is stored as 30, 20, 10,
    // 0.
    put(54 + 4 * i, palette[i].b | palette[i].g << 8 | palette[i].r << 16, 4);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The remainder keeps each index inside the table, which must not be empty. With six colours
      // and seed 5, row 0 starts 5, 0, 1, so neighbours differ and a shifted row shows. Here y
      // counts file rows, so 0 is the bottom of the picture.
      bytes[offset + static_cast<std::size_t>(y) * rowBytes + x] = static_cast<char>((seed + 7 * x + 13 * y) % palette.size());
    }
  }
  return bytes;
}

TEST_F(RenderTest, SourceViewRoundTripKeepsEveryPixel) {
  // An odd width, so bitmap rows carry padding.
  const RasterImage noise = NoiseImage(37, 23, PixelDepth::Bits24, 3);
  WritePictureFile(Path("noise.bmp").string(), noise);
  const std::vector<Rgb> palette = {{10, 20, 30}, {250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {1, 2, 3}, {99, 98, 97}};
  WriteAll(Path("indexed.bmp"), IndexedBitmap(21, 11, palette, 5));
  const RasterImage indexed = ReadBitmapFile(Path("indexed.bmp"));
  // Guards the expected picture itself: had the loader produced something else, the comparisons
  // below would prove little.
  ASSERT_EQ(indexed.Width(), 21);

  struct Case {
    std::string input;
    const RasterImage& expected;
  };
  // The cases refer to images declared above, which outlive the loop. The capitals in "OUT.BMP"
  // require the output format to be chosen whatever the case of the extension.
  for (const Case& c : {Case{"noise.bmp", noise}, Case{"indexed.bmp", indexed}}) {
    for (const std::string output : {"out.bmp", "out.png", "OUT.BMP"}) {
      SCOPED_TRACE(c.input + " -> " + output);
      // Not waiting for the disk changes nothing in the file.
      std::vector<std::string> args = {"--view", "source", Path(c.input).string(), Path(output).string()};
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
        // For the 37-pixel noise this is (111 + 3) & ~3 = 112, so the file must have 54 + 112 * 23
        // = 2630 bytes.
        const int rowBytes = (3 * c.expected.Width() + 3) & ~3;
        EXPECT_EQ(bytes.size(), 54u + static_cast<std::size_t>(rowBytes) * c.expected.Height());
        EXPECT_EQ(bytes[28], 24);
        // Pixels starting at byte 54, right behind the headers, leave no room for a colour table,
        // even when the input had one.
        EXPECT_EQ(bytes[10], 54);
        EXPECT_EQ(bytes[22], static_cast<char>(c.expected.Height()));
        // The highest byte of the height. A top-down bitmap has a negative height, which would put
        // 0xFF here.
        EXPECT_EQ(bytes[25], 0);
      }
      // Removed so that the next round cannot read a picture left by this one.
      fs::remove(Path(output));
    }
  }
}

TEST_F(RenderTest, PatternEqualsTheComposerCalledDirectly) {
  WritePictureFile(Path("in.bmp").string(), NoiseImage(480, 360, PixelDepth::Bits24, 4));
  const RasterImage source = ReadBitmapFile(Path("in.bmp"));
  struct Cut {
    int x, y;
  };
  for (int method = 0; method <= 5; ++method) {
    for (const int fields : {16, 36}) {
      for (const Cut cut : {Cut{0, 0}, Cut{123, 77}, Cut{400, 280}}) {
        // The corner is tried with 36 fields and methods 0, 2 and 4 only, which leaves 27 runs of
        // the possible 36.
        if (cut.x == 400 && (method % 2 != 0 || fields == 16)) continue;  // the corner once per method pair
        const std::string cutText = std::to_string(cut.x) + "," + std::to_string(cut.y);
        SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(fields) + " fields, cut " + cutText);
        const Outcome outcome = Run({"--method", std::to_string(method), "--fields", std::to_string(fields), "--cut",
                                     cutText, Path("in.bmp").string(), Path("out.bmp").string()});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        // New holders in each round, so nothing left in them by an earlier composition can
        // influence this one.
        PictureHolder tile(80, 80), rosette(160, 160);
        // Despite its name this is a selector: 0 stands for 16 fields and 1 for 36.
        const int fieldCount = fields == 36 ? 1 : 0;
        const int size = PatternViewSize(fieldCount);
        const RasterImage expected = ComposePattern(PatternRequest{
            .source = source, .cutX = cut.x, .cutY = cut.y, .method = method, .fieldCount = fieldCount,
            .viewWidth = size, .viewHeight = size, .tileHolder = tile, .rosetteHolder = rosette});
        EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("out.bmp")), expected), "");
      }
    }
  }
  // The defaults: method 3, 16 fields, cut-out at 0,0.
  ASSERT_EQ(Run({Path("in.bmp").string(), Path("default.png").string()}).exitCode, 0);
  PictureHolder tile(80, 80), rosette(160, 160);
  // Members left out here take the request's own defaults, so the program's defaults are held to
  // the library's.
  const RasterImage expected = ComposePattern(PatternRequest{.source = source, .tileHolder = tile, .rosetteHolder = rosette});
  EXPECT_EQ(FirstMismatch(ReadPngFile(Path("default.png")), expected), "");
}

// From a JPEG, the pattern and its tile are decoded only down to the
// cut-out's rows; they must still be the composer's on the whole picture.
TEST_F(RenderTest, PatternAndTileFromAJpegAreThoseOfTheWholePicture) {
  // Not 480 x 360, so the cut-out covers scaled rows.
  WritePictureFile(Path("in.jpg").string(), NoiseImage(531, 997, PixelDepth::Bits24, 9));
  // JPEG changes the colours, so the expected source is the decoded file and not the noise it was
  // written from.
  const RasterImage source = DecodeJpeg(ReadPictureFile(Path("in.jpg").string()));
  for (const std::string cut : {"0,0", "123,77", "400,280"}) {
    // stoi stops at the comma: "123,77" gives 123, and the text behind the comma gives 77.
    const int cutX = std::stoi(cut), cutY = std::stoi(cut.substr(cut.find(',') + 1));
    for (const int method : {kSquareMirrorII, kTriangleTurn}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", cut " + cut);
      PictureHolder tile(80, 80), rosette(160, 160);
      const RasterImage expected = ComposePattern(
          PatternRequest{.source = source, .cutX = cutX, .cutY = cutY, .method = method, .fieldCount = 1,
                         .viewWidth = 480, .viewHeight = 480, .tileHolder = tile, .rosetteHolder = rosette});
      const std::vector<std::string> common = {"--method", std::to_string(method), "--fields", "36", "--cut", cut,
                                               Path("in.jpg").string()};
      // Puts the common arguments in front and the output last. The input path is already among
      // the common ones, so the extra options come between the two operands.
      auto with = [&](std::vector<std::string> args, const std::string& output) {
        args.insert(args.begin(), common.begin(), common.end());
        args.push_back(Path(output).string());
        return args;
      };
      const Outcome pattern = Run(with({}, "out.bmp"));
      ASSERT_EQ(pattern.exitCode, 0) << pattern.err;
      EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("out.bmp")), expected), "");
      ASSERT_EQ(Run(with({"--view", "tile"}, "tile.bmp")).exitCode, 0);
      const PatternPeriod period = PeriodOfPattern(method);
      // The tile must have exactly the size of one period and equal the top left corner of the
      // whole pattern.
      EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("tile.bmp")), period.width, period.height,
                              [&](int x, int y) { return expected.PixelAt(x, y); }),
                "");
    }
  }
}

TEST_F(RenderTest, SizeContinuesThePatternAndTileIsItsRepeatUnit) {
  WritePictureFile(Path("in.bmp").string(), NoiseImage(480, 360, PixelDepth::Bits24, 7));
  const RasterImage source = ReadBitmapFile(Path("in.bmp"));
  for (int method = 0; method <= 5; ++method) {
    for (const int fields : {16, 36}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(fields) + " fields");
      PictureHolder tile(80, 80), rosette(160, 160);
      const int view = PatternViewSize(fields == 36 ? 1 : 0);
      const PatternRequest request{.source = source, .cutX = 211, .cutY = 37, .method = method,
                                   .fieldCount = fields == 36 ? 1 : 0, .viewWidth = view, .viewHeight = view,
                                   .tileHolder = tile, .rosetteHolder = rosette};
      // Both sides are larger than the view and prime, so no smaller tile, unless one pixel wide
      // or high, fits in them a whole number of times; the cut-off repeats at the edges are
      // compared too.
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
      // Wrapping the coordinates lays the tile over the whole area from the top left. With a tile
      // 160 wide, for example, x = 1020 would read column 60.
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
  const RasterImage pattern = ComposePattern(PatternRequest{.source = source, .method = 4, .fieldCount = 1,
                                                            .viewWidth = 480, .viewHeight = 480,
                                                            .tileHolder = tile, .rosetteHolder = rosette});
  struct Case {
    std::string size;
    int width, height;
  };
  // Sizes up to the full view must crop the pattern, not scale it. "07x300" shows that a leading
  // zero is accepted and read as decimal 7.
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

TEST_F(RenderTest, JpegOutputDecodesToThePatternsSize) {
  for (const std::string output : {"out.jpg", "OUT.JPEG"}) {
    SCOPED_TRACE(output);
    const Outcome outcome = Run({"--sample", "62", "--size", "700x500", Path(output).string()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // Compression is lossy, so only the dimensions are compared, not the colours.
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
      // Both ends count, so a side covers 81 pixels, from the cut to cut + 80. For the cut 400,280
      // the right and bottom lines fall on x = 480 and y = 360, just outside the picture, and only
      // the left and top ones are seen.
      const bool onVertical = (x == cut.x || x == cut.x + 80) && y >= cut.y && y <= cut.y + 80;
      const bool onHorizontal = (y == cut.y || y == cut.y + 80) && x >= cut.x && x <= cut.x + 80;
      return onVertical || onHorizontal ? clRed : source.PixelAt(x / 2, y / 2);
    };
    EXPECT_EQ(FirstMismatch(ReadBitmapFile(Path("out.bmp")), 480, 360, expected), "");
  }
}

TEST_F(RenderTest, SampleByNameOrNumberInAnyCase) {
  PictureHolder holder(kViewWidth, kViewHeight);
  // The expected picture is loaded once by its internal name; the three spellings below must all
  // lead to it.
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

}  // namespace
}  // namespace mosalith
