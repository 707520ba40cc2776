// SPDX-License-Identifier: GPL-3.0-or-later
// A unit repeated over a larger picture: every pixel of the PNG read back
// with libpng and of the bitmap, the JPEG the same file as the picture
// written whole, and failures leaving the folder as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "pictures/picture_writer.h"
#include "pictures/replacing_file.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"
#include "tests/support/written_pictures.h"

namespace mosalith {
namespace {

namespace fs = std::filesystem;
using testing::FirstMismatch;
using testing::FailureOf;
using testing::NoiseImage;

// The unit repeated, made pixel by pixel.
RasterImage Repeated(const RasterImage& unit, int width, int height) {
  // The remainder counts from the picture's own top left corner: for a unit 23 wide, column 100
  // takes unit column 8, as 100 = 4 x 23 + 8. Nothing here goes through the repeating writer, so
  // its output can be held against this.
  return testing::ImageFrom(width, height,
                            [&](int x, int y) { return unit.PixelAt(x % unit.Width(), y % unit.Height()); });
}

RasterImage FourColourIndexed(int width, int height) {
  RasterImage image = RasterImage::Sized(width, height, PixelDepth::Indexed8);
  image.SetPalette({{10, 20, 30}, {250, 0, 0}, {0, 250, 0}, {1, 2, 3}});
  for (int y = 0; y < height; ++y) {
    // The remainder keeps each index inside the four-colour palette: x = 3, y = 2 gives 9 + 6 =
    // 15, so index 3. Along a row, even and odd columns alternate between two indexes, except at
    // the seam of a unit 9 wide, where columns 8 and 0 meet and are alike.
    for (int x = 0; x < width; ++x) PixelRow(image, y)[x] = static_cast<std::uint8_t>((x * x + 3 * y) % 4);
  }
  return image;
}

// GoogleTest builds a new fixture object for each test, so folder_ starts anew and a test can
// compare the complete list of files in it.
class RepeatedPictureWriterTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  // Hidden files are listed too, so a temporary file left behind shows up in a comparison. A
  // subfolder appears by its name only; its contents are not read.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path(""))) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, and the tests compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // A file size limit makes the write fail as a full disk would, in a
  // child process so that the limit stays there.
  void ExpectAFullDiskToKeep(const std::string& name);

  testing::TempDir folder_;
};

TEST_F(RepeatedPictureWriterTest, PngHoldsTheUnitRepeatedPixelForPixel) {
  struct Case {
    const char* what;
    RasterImage unit;
    int width, height;
  };
  // The picture's edges fall at different places in the unit: 500 = 13 x 37 + 19 and 301 = 13 x 23
  // + 2 cut it both ways, 60 x 31 ends three whole periods and one row down, and 50 x 40 shows
  // only part of a 90 x 70 unit.
  const Case cases[] = {
      {"odd unit, sizes no multiple of it", NoiseImage(37, 23, PixelDepth::Bits24, 1), 500, 301},
      {"smooth unit, other filters win", testing::PhotoLike(61, 47, 2), 300, 200},
      {"two colours at random, unfiltered rows win", testing::TwoColourNoise(41, 67, 16), 200, 300},
      {"one pixel", NoiseImage(1, 1, PixelDepth::Bits24, 3), 7, 5},
      {"one row", NoiseImage(13, 1, PixelDepth::Bits24, 4), 40, 9},
      {"one column", NoiseImage(1, 17, PixelDepth::Bits24, 5), 3, 50},
      {"whole periods and one row", NoiseImage(20, 10, PixelDepth::Bits24, 6), 60, 31},
      {"height one more than the unit", NoiseImage(20, 10, PixelDepth::Bits24, 7), 21, 11},
      {"narrower than the unit", NoiseImage(50, 8, PixelDepth::Bits24, 8), 49, 30},
      {"unit larger than the picture", NoiseImage(90, 70, PixelDepth::Bits24, 9), 50, 40},
      {"device depth", NoiseImage(29, 31, PixelDepth::Device, 10), 100, 100},
      {"indexed", FourColourIndexed(9, 7), 30, 30},
      {"several IDAT chunks", NoiseImage(251, 257, PixelDepth::Bits24, 12), 1500, 1300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The name is the same for all cases, so from the second on an existing file is replaced, and
    // the list of files below shows that nothing stays beside it.
    WriteRepeatedPictureFile(Path("out.png"), c.unit, c.width, c.height);
    const auto expected = [&](int x, int y) { return c.unit.PixelAt(x % c.unit.Width(), y % c.unit.Height()); };
    EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("out.png")), c.width, c.height, expected), "");
    EXPECT_EQ(Files(), std::vector<std::string>{"out.png"});
  }
}

TEST_F(RepeatedPictureWriterTest, JpegAndBitmapAreThePictureWrittenWhole) {
  const RasterImage unit = testing::PhotoLike(23, 19, 13);
  for (const std::string format : {".jpg", ".bmp", ".png"}) {
    SCOPED_TRACE(format);
    // 101 = 4 x 23 + 9 and 77 = 4 x 19 + 1, so the unit is cut at both the right and the bottom
    // edge.
    WriteRepeatedPictureFile(Path("repeated" + format), unit, 101, 77);
    WritePictureFile(Path("whole" + format), Repeated(unit, 101, 77));
    if (format == ".png") {
      // The same pixels, compressed differently.
      EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("repeated.png")), testing::ReadPngFile(Path("whole.png"))),
                "");
    } else {
      // The bytes of the files are compared, not decoded pixels: JPEG loses detail, so its pixels
      // could not be held against the unit exactly, while two encodings of the same rows can agree
      // byte for byte.
      EXPECT_EQ(ReadPictureFile(Path("repeated" + format)), ReadPictureFile(Path("whole" + format)));
    }
  }
}

// A drawing made once over the repeated unit: the corner's pixels where it
// lies (cut to the picture), the unit's elsewhere; in every format the same
// picture as written whole.
TEST_F(RepeatedPictureWriterTest, ACornerReplacesTheRepeatedPixelsItCovers) {
  const RasterImage unit = NoiseImage(23, 19, PixelDepth::Device, 18);
  struct Case {
    int cornerWidth, cornerHeight, width, height;
  };
  // The corner ends inside a unit (50 = 2 x 23 + 4, 41 = 2 x 19 + 3), reaches past the right edge,
  // reaches past the bottom, or is one pixel in a picture smaller than the unit.
  for (const Case c : {Case{50, 41, 101, 77}, Case{150, 30, 101, 77}, Case{10, 100, 33, 20}, Case{1, 1, 2, 2}}) {
    SCOPED_TRACE(std::to_string(c.cornerWidth) + " x " + std::to_string(c.cornerHeight));
    const RasterImage corner = NoiseImage(c.cornerWidth, c.cornerHeight, PixelDepth::Bits24, 19);
    // x and y stay inside the picture, so a corner 150 wide is cut at 101 without a further test.
    // Beside the corner the unit still counts from the picture's origin: next to a corner 50 wide,
    // column 50 shows unit column 4, not 0.
    const RasterImage whole = testing::ImageFrom(c.width, c.height, [&](int x, int y) {
      return x < corner.Width() && y < corner.Height() ? corner.PixelAt(x, y)
                                                       : unit.PixelAt(x % unit.Width(), y % unit.Height());
    });
    for (const std::string format : {".png", ".bmp", ".jpg"}) {
      WriteRepeatedPictureFile(Path("cornered" + format), unit, corner, c.width, c.height);
      WritePictureFile(Path("whole" + format), whole);
      if (format == ".png") {
        EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("cornered.png")), whole), "");
      } else {
        EXPECT_EQ(ReadPictureFile(Path("cornered" + format)), ReadPictureFile(Path("whole" + format))) << format;
      }
    }
  }
  // Without a corner, the picture repeated as ever.
  WriteRepeatedPictureFile(Path("plain.png"), unit, RasterImage(), 50, 40);
  EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("plain.png")), Repeated(unit, 50, 40)), "");
}

TEST_F(RepeatedPictureWriterTest, AWholeFileIsWrittenAsGivenOrNotAtAll) {
  const std::string bytes = "<svg>\n\0 and after\n";
  std::ofstream(Path("old.svg")) << "old";
  // One more than the size takes in the string's closing zero, so seven bytes are written and the
  // last is a zero, which a writer that stopped at zeros would lose.
  WriteWholeFile(Path("old.svg"), std::string_view(bytes.data(), bytes.size() + 1));
  std::ifstream written(Path("old.svg"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), std::string(bytes.data(), bytes.size() + 1));
  const std::string missingFolder = Path("no-such-folder/out.svg");
  EXPECT_EQ(FailureOf([&] { WriteWholeFile(missingFolder, "x"); }),
            "Cannot create file " + missingFolder + ": No such file or directory");
  // The missing folder would be listed here had the failed write created it.
  EXPECT_EQ(Files(), std::vector<std::string>{"old.svg"});
}

TEST_F(RepeatedPictureWriterTest, FailuresNameTheFileAndLeaveNothingBehind) {
  const RasterImage unit = NoiseImage(5, 4, PixelDepth::Bits24, 14);
  const std::string missingFolder = Path("no-such-folder/out.png");
  EXPECT_EQ(FailureOf([&] { WriteRepeatedPictureFile(missingFolder, unit, 40, 40); }),
            "Cannot create file " + missingFolder + ": No such file or directory");
  // A bad name, size or unit is refused with "Cannot write file" and a reason, unlike the missing
  // folder above, where "Cannot create file" is followed by the system's own text.
  EXPECT_EQ(FailureOf([&] { WriteRepeatedPictureFile(Path("out.gif"), unit, 40, 40); }),
            "Cannot write file " + Path("out.gif") + ": the name must end in .png, .jpg, .jpeg, .bmp, .pdf or .svg");
  for (const auto& [width, height] : {std::pair{0, 40}, std::pair{40, 0}}) {
    EXPECT_EQ(FailureOf([&] { WriteRepeatedPictureFile(Path("out.png"), unit, width, height); }),
              "Cannot write file " + Path("out.png") + ": the picture is empty");
  }
  EXPECT_EQ(FailureOf([&] { WriteRepeatedPictureFile(Path("out.png"), RasterImage(), 40, 40); }),
            "Cannot write file " + Path("out.png") + ": the picture is empty");
  for (const std::string page : {"out.pdf", "out.svg"}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(FailureOf([&] { WriteRepeatedPictureFile(Path(page), RasterImage(), 40, 40); }),
              "Cannot write file " + Path(page) + ": the picture is empty");
    // 200 inches a side at most: at 10 dpi, 2000 pixels.
    for (const auto& [width, height] : {std::pair{2001, 10}, std::pair{10, 2001}}) {
      EXPECT_EQ(FailureOf([&] { WriteRepeatedPictureFile(Path(page), unit, width, height, 10); }),
                "Cannot write file " + Path(page) + ": a page may be at most 200 inches on a side");
    }
  }
  // Checked before the successful write below, so that the empty list speaks for all the refusals
  // above.
  EXPECT_EQ(Files(), std::vector<std::string>{});
  // 2000 pixels at 10 dpi are exactly 200 inches: the limit itself is still allowed, on both sides
  // at once.
  WriteRepeatedPictureFile(Path("longest.pdf"), unit, 2000, 2000, 10);
  EXPECT_EQ(Files(), std::vector<std::string>{"longest.pdf"});
}

TEST_F(RepeatedPictureWriterTest, AFullDiskKeepsTheOldFile) {
  for (const std::string name : {"kept.png", "kept.pdf", "kept.svg"}) {
    SCOPED_TRACE(name);
    ExpectAFullDiskToKeep(name);
  }
}

// The child only sends its error text through a pipe and the parent does the checking, since an
// expectation that failed in the child would not count in this process.
void RepeatedPictureWriterTest::ExpectAFullDiskToKeep(const std::string& name) {
  std::ofstream(Path(name)) << "the previous file";
  const RasterImage unit = NoiseImage(64, 64, PixelDepth::Bits24, 15);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    // By default SIGXFSZ ends a process that writes past its file size limit. When it is ignored,
    // the write fails with EFBIG instead, whose text is the "File too large" expected below.
    signal(SIGXFSZ, SIG_IGN);
    // The unit alone has 64 x 64 x 3 = 12288 bytes of pixels, three times this limit. The limit
    // holds for files and not for pipes, so the message still gets through.
    const rlimit limit{4096, 4096};
    const std::string message = setrlimit(RLIMIT_FSIZE, &limit) == 0
                                    ? FailureOf([&] { WriteRepeatedPictureFile(Path(name), unit, 300, 300); })
                                    : std::string("(no limit)");
    const bool written = write(pipeEnds[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
    // _exit runs no destructors or exit handlers, so the child's copies of the fixture and of the
    // test run do nothing more. A status of 0 means that the whole message was sent.
    _exit(written ? 0 : 1);
  }
  // The parent's own writing end must be closed before the loop: read returns 0 only once no
  // writing end is open, and the loop would otherwise wait forever.
  close(pipeEnds[1]);
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  // Waiting comes after the pipe is read to its end, so the child cannot be held up by a full
  // pipe.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(message, "Cannot write file " + Path(name) + ": File too large");
  const std::vector<std::uint8_t> kept = ReadPictureFile(Path(name));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "the previous file");
  EXPECT_EQ(Files(), std::vector<std::string>{name});
  // The next name's check expects its own file alone in the folder.
  fs::remove(Path(name));
}

// Both progress tests use a unit of 37 x 23, so 301 rows are thirteen periods and two rows, while
// a height of 20 is less than one period.
struct ProgressCase {
  const char* name;
  int width, height;
};

// The repeated PNG, a PNG whose rows do not repeat, the row-by-row formats
// and the pages, whose steps are the unit's rows whatever the page's size.
const ProgressCase kProgressCases[] = {{"periods.png", 500, 301}, {"one-period.png", 500, 20}, {"rows.bmp", 90, 61},
                                       {"rows.jpg", 90, 61},      {"page.pdf", 5000, 20},      {"page.svg", 5000, 20}};

TEST_F(RepeatedPictureWriterTest, ProgressGrowsToTheEndBeforeTheFileTakesItsName) {
  const RasterImage unit = NoiseImage(37, 23, PixelDepth::Bits24, 16);
  for (const ProgressCase& c : kProgressCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    // Starts as true so that a write without a final report fails the check below; only a call
    // with done equal to total can clear it.
    bool namedAtTheEnd = true;
    WriteRepeatedPictureFile(Path(c.name), unit, c.width, c.height, kScreenDotsPerInch, [&](std::int64_t done, std::int64_t total) {
      calls.emplace_back(done, total);
      if (done == total) namedAtTheEnd = fs::exists(Path(c.name));
    });
    ASSERT_GE(calls.size(), 3u);
    // The pages count the unit's 23 rows instead of their own, and pass because they are only 20
    // high.
    EXPECT_GE(calls.back().second, c.height);
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].second, calls.back().second);
      EXPECT_LE(calls[i].first, calls[i].second);
      if (i > 0) {
        EXPECT_LE(calls[i - 1].first, calls[i].first);
      }
    }
    EXPECT_EQ(calls.back().first, calls.back().second);
    EXPECT_FALSE(namedAtTheEnd);
    EXPECT_TRUE(fs::exists(Path(c.name)));
    fs::remove(Path(c.name));
  }
}

// Stopped at the first report, halfway or at the very last one: with both
// kinds of temporary file, an old file stays as it was and nothing else is left.
TEST_F(RepeatedPictureWriterTest, AProgressThatThrowsStopsTheWriteAndLeavesNothing) {
  // Not derived from std::exception, so the expectations below hold only if the writer lets a
  // foreign exception through unchanged.
  struct Stop {};
  const RasterImage unit = NoiseImage(37, 23, PixelDepth::Bits24, 17);
  for (const bool namedOnly : {false, true}) {
    UseNamedTemporaryFilesOnly(namedOnly);
    for (const ProgressCase& c : kProgressCases) {
      std::int64_t reports = 0;
      // A full run counts the reports first, so that stopAt can name the very last one. This
      // relies on the same arguments giving the same number of reports each time.
      WriteRepeatedPictureFile(Path(c.name), unit, c.width, c.height, kScreenDotsPerInch,
                               [&](std::int64_t, std::int64_t) { ++reports; });
      fs::remove(Path(c.name));
      for (const std::int64_t stopAt : {std::int64_t{1}, reports / 2, reports}) {
        SCOPED_TRACE(std::string(c.name) + (namedOnly ? " named" : " unnamed") + " at " + std::to_string(stopAt));
        std::ofstream(Path("old-" + std::string(c.name))) << "old";
        std::int64_t seen = 0;
        const auto stop = [&](std::int64_t, std::int64_t) {
          if (++seen == stopAt) throw Stop();
        };
        EXPECT_THROW(WriteRepeatedPictureFile(Path(c.name), unit, c.width, c.height, kScreenDotsPerInch, stop), Stop);
        // The lambda holds seen by reference; without the reset the count would run on past stopAt
        // and the second write would never be stopped.
        seen = 0;
        EXPECT_THROW(WriteRepeatedPictureFile(Path("old-" + std::string(c.name)), unit, c.width, c.height,
                                              kScreenDotsPerInch, stop),
                     Stop);
        // One check for both writes: the new name never appeared, and neither left a temporary
        // file.
        EXPECT_EQ(Files(), std::vector<std::string>{"old-" + std::string(c.name)});
        std::ifstream old(Path("old-" + std::string(c.name)));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
        fs::remove(Path("old-" + std::string(c.name)));
      }
    }
  }
  // The setting is not part of the fixture, so it is put back for the tests that run after this
  // one.
  UseNamedTemporaryFilesOnly(false);
}

}  // namespace
}  // namespace mosalith
