// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files written whole or not at all: every pixel of a PNG or bitmap
// read back, a JPEG decoded by the program's own decoder, and each failure
// leaving the folder as it was.

#include "pictures/picture_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/jpeg_decoder.h"
#include "pictures/picture_file.h"
#include "pictures/replacing_file.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"
#include "tests/support/written_pictures.h"

namespace mosalith {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;
using testing::FirstMismatch;
using testing::NoiseImage;

// A file that can't be opened gives an empty string, which differs from the text the tests put
// into their old files.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test works in a folder of its own, so comparing Files() with an exact list shows any
// temporary file left behind, whatever its name.
class PictureWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a string that can be
    // changed. The leading colons pick GoogleTest's TempDir function and not the class of that
    // name in mosalith::testing.
    std::string pattern = (fs::path(::testing::TempDir()) / "mosalith-writer-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // mkdtemp makes the folder for its owner only. It is opened to 0755 so that a child process
    // running as another user can reach the files in it.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    std::error_code ignored;
    // Without write permission on this folder its entries could not be removed below. Most tests
    // don't have the folder, so the error is ignored.
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Every file under the test folder, names relative to it.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // Folders and symbolic links are listed as entries too, and links to folders are not followed.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      names.push_back(entry.path().lexically_relative(dir_).string());
    }
    // The order of directory entries is unspecified, so they are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Runs a write in a child process that first gives itself a handicap (a
// file size limit, another user), and returns the write's failure message.
template <typename Handicap>
std::string FailureInChild(Handicap handicap, const std::string& fileName, const RasterImage& image) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "(no pipe)";
  // The handicap needs a process of its own: a lowered hard limit or a user given up can't be
  // taken back by an ordinary process, and would spoil the tests that follow.
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    const std::string message =
        handicap() ? FailureOf([&] { WritePictureFile(fileName, image); }) : std::string("(no handicap)");
    // The file size limit set by a handicap applies to files and not to pipes, so the message
    // still gets through.
    const ssize_t written = write(pipeEnds[1], message.data(), message.size());
    // The child must leave here by _exit. If it returned, it would go on with the rest of the test
    // and its TearDown, and delete the folder the parent still uses.
    _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  // The parent has to close its copy of the write end before reading, or read would never report
  // the end of the data and the loop would hang.
  close(pipeEnds[1]);
  std::string message;
  char buffer[256];
  // Messages hold whole paths and may be longer than the buffer, so the pieces are joined until
  // the child closes its end.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that crashed or could not send its whole message is told apart from a write that
  // succeeded, which gives an empty message.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? message : "(child failed)";
}

// Pixel (2, 1) gets index (2 + 3) % 4 = 1, the second palette colour. The factor 3 shifts the
// pattern from row to row, so rows that are swapped or repeated show up, and all indexes stay
// within the four colours.
RasterImage Indexed(int width, int height) {
  RasterImage image = RasterImage::Sized(width, height, PixelDepth::Indexed8);
  image.SetPalette({{10, 20, 30}, {250, 0, 0}, {0, 250, 0}, {1, 2, 3}});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) PixelRow(image, y)[x] = static_cast<std::uint8_t>((x + 3 * y) % 4);
  }
  return image;
}

TEST_F(PictureWriterTest, LosslessFormatsKeepEveryPixelAtEveryDepth) {
  struct Picture {
    const char* what;
    RasterImage image;
  };
  // Odd widths, so bitmap rows carry padding.
  Picture pictures[] = {{"24-bit", NoiseImage(37, 23, PixelDepth::Bits24, 1)},
                        {"32-bit", NoiseImage(5, 3, PixelDepth::Bits32, 2)},
                        {"device", NoiseImage(480, 480, PixelDepth::Device, 3)},
                        {"indexed", Indexed(21, 11)},
                        {"one pixel", NoiseImage(1, 1, PixelDepth::Bits24, 4)}};
  for (const Picture& picture : pictures) {
    // A 24-bit row of 37 pixels takes 111 bytes and is padded to 112, one of 21 pixels takes 63
    // and is padded to 64, and the single pixel's 3 bytes become 4. The mixed-case names check
    // that the format is found whatever the case.
    for (const std::string name : {"out.png", "OUT.PNG", "out.bmp", "out.Bmp"}) {
      SCOPED_TRACE(std::string(picture.what) + " as " + name);
      WritePictureFile(Path(name), picture.image);
      const bool png = PictureFileFormatFor(name) == PictureFileFormat::Png;
      const RasterImage back = png ? testing::ReadPngFile(Path(name)) : testing::ReadBmp24File(Path(name));
      EXPECT_EQ(FirstMismatch(back, picture.image), "");
      EXPECT_EQ(Files(), std::vector<std::string>{name});
      // The next name needs an empty folder, as the list of files is compared exactly.
      fs::remove(Path(name));
    }
  }
}

TEST_F(PictureWriterTest, JpegDecodesToTheSizeAndCloseColours) {
  const RasterImage picture = testing::PhotoLike(97, 61, 5);
  for (const std::string name : {"out.jpg", "out.JPEG", "out.Jpg"}) {
    SCOPED_TRACE(name);
    WritePictureFile(Path(name), picture);
    const RasterImage back = DecodeJpeg(ReadPictureFile(Path(name)));
    // The sizes must be right before the loops below ask for pixels by position, so a mismatch
    // ends the test here.
    ASSERT_EQ(back.Width(), 97);
    ASSERT_EQ(back.Height(), 61);
    long total = 0;
    int worst = 0;
    for (int y = 0; y < 61; ++y) {
      for (int x = 0; x < 97; ++x) {
        const Rgb a = back.PixelAt(x, y), b = picture.PixelAt(x, y);
        for (const int d : {a.r - b.r, a.g - b.g, a.b - b.b}) {
          total += std::abs(d);
          worst = std::max(worst, std::abs(d));
        }
      }
    }
    // The mean is taken over 97 x 61 x 3 = 17751 samples, so their differences may add up to just
    // under 53253. The second bound catches a few badly wrong pixels that would vanish in the
    // mean.
    EXPECT_LT(static_cast<double>(total) / (97 * 61 * 3), 3.0);  // quality 92, not a low one
    EXPECT_LT(worst, 40);
    EXPECT_EQ(Files(), std::vector<std::string>{name});
    fs::remove(Path(name));
  }
}

// The bitmap as its format lays it down, every byte: the 14-byte file
// header and the 40-byte info header (a positive height: rows bottom-up),
// then each row's blue, green, red and zeros to four bytes.
TEST_F(PictureWriterTest, ABitmapIsItsFormatByteForByte) {
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{8, 2}, std::pair{13, 7}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const RasterImage picture = NoiseImage(width, height, PixelDepth::Bits24, 17);
    WritePictureFile(Path("exact.bmp"), picture);
    const std::uint32_t rowBytes = (3 * static_cast<std::uint32_t>(width) + 3) / 4 * 4;
    std::string expected;
    const auto put = [&](std::uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) expected += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    expected += "BM";
    put(54 + rowBytes * static_cast<std::uint32_t>(height), 4), put(0, 4), put(54, 4);
    put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(static_cast<std::uint32_t>(height), 4);
    put(1, 2), put(24, 2), put(0, 4), put(rowBytes * static_cast<std::uint32_t>(height), 4);
    put(3780, 4), put(3780, 4);  // 96 dpi in pixels per metre, across and down
    put(0, 4), put(0, 4);        // colours used and important
    for (int y = height - 1; y >= 0; --y) {
      for (int x = 0; x < width; ++x) {
        const Rgb c = picture.PixelAt(x, y);
        put(c.b, 1), put(c.g, 1), put(c.r, 1);
      }
      put(0, static_cast<int>(rowBytes) - 3 * width);
    }
    EXPECT_EQ(ReadAll(Path("exact.bmp")), expected);
  }
}

// "Quality 92" in every byte: the file is what libjpeg itself makes of the
// picture at that quality with its defaults (baseline, 4:2:0, the standard
// tables) and a density of 96 dots per inch, start to end of image and
// nothing after.
TEST_F(PictureWriterTest, AJpegIsLibjpegsOwnAtQuality92ByteForByte) {
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{97, 61}, std::pair{16, 8}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const RasterImage picture = testing::PhotoLike(width, height, 18);
    WritePictureFile(Path("exact.jpg"), picture);
    const std::vector<std::uint8_t> reference =
        testing::EncodeJpeg(picture, {.quality = kJpegWriteQuality, .dotsPerInch = 96});
    EXPECT_EQ(kJpegWriteQuality, 92);
    EXPECT_EQ(ReadAll(Path("exact.jpg")), std::string(reference.begin(), reference.end()));
  }
}

// Each format's own resolution fields, read back by libpng, libjpeg and the
// bitmap's header: through each way a picture is written (whole, from rows,
// repeated), at the ends of the range and between, rounded to the nearest
// pixel per metre (2400 dpi is 94488.19).
TEST_F(PictureWriterTest, EveryFormatSaysItsResolution) {
  const RasterImage unit = NoiseImage(7, 5, PixelDepth::Bits24, 19);
  const std::pair<int, std::uint32_t> perMetre[] = {{10, 394}, {96, 3780}, {300, 11811}, {2400, 94488}};
  using Write = void (*)(const std::string&, const RasterImage&, int);
  const std::pair<const char*, Write> ways[] = {
      {"whole", [](const std::string& name, const RasterImage& image, int dpi) { WritePictureFile(name, image, dpi); }},
      {"rows",
       [](const std::string& name, const RasterImage& image, int dpi) {
         WritePictureFile(
             name, image.Width(), image.Height(),
             [&](int y, std::uint8_t* bgr) { std::copy_n(PixelRow(image, y), 3 * image.Width(), bgr); }, dpi);
       }},
      {"repeated", [](const std::string& name, const RasterImage& image,
                      int dpi) { WriteRepeatedPictureFile(name, image, 3 * image.Width(), 2, dpi); }},
  };
  for (const auto& [way, write] : ways) {
    for (const auto& [dpi, metre] : perMetre) {
      for (const std::string name : {"dense.png", "dense.jpg", "dense.bmp"}) {
        SCOPED_TRACE(std::string(way) + ", " + std::to_string(dpi) + " dpi, " + name);
        write(Path(name), unit, dpi);
        const bool jpeg = name == "dense.jpg";
        const testing::DeclaredResolution expected{jpeg ? static_cast<std::uint32_t>(dpi) : metre,
                                                   jpeg ? static_cast<std::uint32_t>(dpi) : metre, jpeg};
        EXPECT_EQ(testing::ReadDeclaredResolution(Path(name)), expected);
      }
    }
  }
  // Without a choice: a screen's 96 dpi.
  WritePictureFile(Path("plain.png"), unit);
  EXPECT_EQ(testing::ReadDeclaredResolution(Path("plain.png")), (testing::DeclaredResolution{3780, 3780, false}));
}

TEST_F(PictureWriterTest, ReplacesAnExistingFileWhole) {
  // The stream is a temporary, closed at the end of this statement, so the old text is in the file
  // before the write begins.
  std::ofstream(Path("out.png")) << "the previous file, longer than nothing";
  const RasterImage picture = NoiseImage(9, 7, PixelDepth::Bits24, 6);
  WritePictureFile(Path("out.png"), picture);
  EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("out.png")), picture), "");
  EXPECT_EQ(Files(), std::vector<std::string>{"out.png"});
}

TEST_F(PictureWriterTest, RowsComeFromTheSourceInTheFormatsOrder) {
  const RasterImage picture = NoiseImage(13, 5, PixelDepth::Bits24, 7);
  for (const std::string name : {"rows.png", "rows.bmp"}) {
    SCOPED_TRACE(name);
    std::vector<int> asked;
    // The row source is given y counted from the top of the picture and fills 13 x 3 = 39 bytes in
    // blue, green, red order, without padding.
    WritePictureFile(Path(name), 13, 5, [&](int y, std::uint8_t* bgr) {
      asked.push_back(y);
      std::copy_n(PixelRow(picture, y), 13 * 3, bgr);
    });
    const bool png = name == "rows.png";
    // A PNG stores its top row first and a bitmap its bottom row, and the rows are asked for in
    // that order. A source that builds each row from the one before must therefore cope with both
    // directions.
    const std::vector<int> topDown{0, 1, 2, 3, 4}, bottomUp{4, 3, 2, 1, 0};
    EXPECT_EQ(asked, png ? topDown : bottomUp);
    EXPECT_EQ(FirstMismatch(png ? testing::ReadPngFile(Path(name)) : testing::ReadBmp24File(Path(name)), picture), "");
  }
}

// Rows from a source are deflated as they come, a few MiB at a time: on
// both sides of the 16 MiB up to which pictures were once deflated whole,
// every pixel, from rows asked for top down.
TEST_F(PictureWriterTest, PngsOnBothSidesOfTheWholePictureLimitKeepEveryPixel) {
  // The large pictures repeat this small one, so the expected colours can be worked out for any
  // position without a second large picture.
  const RasterImage unit = NoiseImage(97, 89, PixelDepth::Bits24, 9);
  const auto pixel = [&](int x, int y) { return unit.PixelAt(x % 97, y % 89); };
  // PNG puts a filter byte before each row. At 2330 pixels wide that makes (3 x 2330 + 1) x 2400 =
  // 16778400 bytes, just over 16 MiB (16777216), and at 2329 it makes 16771200, just under.
  // Without the filter bytes both sizes would lie below the limit.
  for (const auto& [width, height] : {std::pair{2330, 2400}, std::pair{2329, 2400}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    int nextRow = 0;
    WritePictureFile(Path("large.png"), width, height, [&](int y, std::uint8_t* bgr) {
      // The counter proves that each row is asked for once, from the top, with none left out.
      EXPECT_EQ(y, nextRow++);
      for (int x = 0; x < width; ++x, bgr += 3) std::copy_n(PixelRow(unit, y % 89) + 3 * (x % 97), 3, bgr);
    });
    EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("large.png")), width, height, pixel), "");
  }
}

TEST_F(PictureWriterTest, FailuresNameTheFileAndLeaveTheFolderAsItWas) {
  const RasterImage picture = NoiseImage(64, 64, PixelDepth::Bits24, 8);
  std::ofstream(Path("kept.png")) << "the previous file";
  const std::string missingFolder = Path("no-such-folder/out.png");
  struct Case {
    std::string fileName;
    std::string message;
    WriteFailure failure;
    int errorNumber;
  };
  const std::string badName = ": the name must end in .png, .jpg, .jpeg, .bmp, .pdf or .svg";
  const Case cases[] = {
      {Path("out.gif"), "Cannot write file " + Path("out.gif") + badName, WriteFailure::UnknownExtension, 0},
      {Path("kept.png.txt"), "Cannot write file " + Path("kept.png.txt") + badName, WriteFailure::UnknownExtension, 0},
      {Path("png"), "Cannot write file " + Path("png") + badName, WriteFailure::UnknownExtension, 0},
      {missingFolder, "Cannot create file " + missingFolder + ": No such file or directory", WriteFailure::CannotCreate,
       ENOENT},
      {Path("kept.png/out.bmp"), "Cannot create file " + Path("kept.png/out.bmp") + ": Not a directory",
       WriteFailure::CannotCreate, ENOTDIR},
      {Path("folder.png"), "Cannot create file " + Path("folder.png") + ": Is a directory",
       WriteFailure::CannotCreate, EISDIR},
      {Path("pipe.png"), "Cannot create file " + Path("pipe.png") + ": Operation not supported",
       WriteFailure::CannotCreate, ENOTSUP},
  };
  fs::create_directory(Path("folder.png"));
  ASSERT_EQ(::mkfifo(Path("pipe.png").c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    try {
      WritePictureFile(c.fileName, picture);
      ADD_FAILURE() << "written";
    } catch (const PictureWriteError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.Failure(), c.failure);
      EXPECT_EQ(e.ErrorNumber(), c.errorNumber);
      EXPECT_EQ(e.FileName(), c.fileName);
    }
  }
  EXPECT_EQ(FailureOf([&] { WritePictureFile(Path("empty.png"), RasterImage()); }),
            "Cannot write file " + Path("empty.png") + ": the picture is empty");
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder.png", "kept.png", "pipe.png"}));
  EXPECT_TRUE(fs::is_fifo(Path("pipe.png")));
  EXPECT_EQ(ReadAll(Path("kept.png")), "the previous file");
}

TEST_F(PictureWriterTest, AFailingRowSourceLeavesNothingBehind) {
  std::ofstream(Path("kept.jpg")) << "the previous file";
  for (const std::string name : {"kept.jpg", "new.png", "new.bmp"}) {
    SCOPED_TRACE(name);
    const std::string message = FailureOf([&] {
      WritePictureFile(Path(name), 40, 40, [](int y, std::uint8_t* bgr) {
        // The exception comes in the middle of the picture, after 20 rows when they are asked for
        // from the top, and after 19 (rows 39 to 21) for the bitmap, which starts at the bottom.
        if (y == 20) throw std::runtime_error("Not enough memory to continue the pattern");
        std::fill_n(bgr, 40 * 3, std::uint8_t{128});
      });
    });
    EXPECT_EQ(message, "Not enough memory to continue the pattern");
    EXPECT_EQ(Files(), std::vector<std::string>{"kept.jpg"});
  }
  EXPECT_EQ(ReadAll(Path("kept.jpg")), "the previous file");
}

TEST_F(PictureWriterTest, AnEncoderFailureGivesTheLibrarysMessage) {
  // Wider than libjpeg encodes: its own message, and no file.
  const std::string message = FailureOf([&] {
    WritePictureFile(Path("wide.jpg"), 70000, 1, [](int, std::uint8_t* bgr) { std::fill_n(bgr, 70000 * 3, 0); });
  });
  EXPECT_EQ(message, "Cannot write file " + Path("wide.jpg") + ": Maximum supported image dimension is 65500 pixels");
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(PictureWriterTest, AFullDiskKeepsTheOldFile) {
  // A file size limit makes every write beyond it fail as a full disk would.
  const auto smallDisk = [] {
    // By default this signal would end the process at the first write past the limit. When it is
    // ignored, the write fails with EFBIG instead, whose text is "File too large".
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  };
  // The noise holds 200 x 200 x 3 = 120000 bytes and hardly compresses, so each of the three
  // formats runs into the limit of 4096.
  const RasterImage picture = NoiseImage(200, 200, PixelDepth::Bits24, 9);
  for (const std::string name : {"kept.png", "kept.jpg", "kept.bmp"}) {
    SCOPED_TRACE(name);
    std::ofstream(Path(name)) << "the previous file";
    EXPECT_EQ(FailureInChild(smallDisk, Path(name), picture), "Cannot write file " + Path(name) + ": File too large");
    EXPECT_EQ(ReadAll(Path(name)), "the previous file");
    fs::remove(Path(name));
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
}

TEST_F(PictureWriterTest, AnUnwritableFolderKeepsTheOldFile) {
  fs::create_directory(dir_ / "locked");
  std::ofstream(Path("locked/kept.png")) << "the previous file";
  // Read and execute without write: the old file can still be reached, but no entry can be added
  // to the folder or replaced in it.
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
  // Root may write anywhere, so the write then runs as the user nobody.
  const auto withoutRights = [] { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); };
  const RasterImage picture = NoiseImage(8, 8, PixelDepth::Bits24, 10);
  for (const std::string name : {"locked/kept.png", "locked/new.bmp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FailureInChild(withoutRights, Path(name), picture),
              "Cannot create file " + Path(name) + ": Permission denied");
  }
  EXPECT_EQ(ReadAll(Path("locked/kept.png")), "the previous file");
  // This list is made by the parent, after the children have ended, and would show any temporary
  // file they had left.
  EXPECT_EQ(Files(), (std::vector<std::string>{"locked", "locked/kept.png"}));
}

// The temporary file either has no name at all or a short random one; every
// rule below holds for both.
class TemporaryFileKinds : public PictureWriterTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The base class makes the folder first, then the parameter picks the kind of temporary file for
  // the whole test.
  void SetUp() override {
    PictureWriterTest::SetUp();
    UseNamedTemporaryFilesOnly(GetParam());
  }
  void TearDown() override {
    // The setting is not part of the fixture and would outlive the test, so it is put back for the
    // tests that run after this one.
    UseNamedTemporaryFilesOnly(false);
    PictureWriterTest::TearDown();
  }
};

INSTANTIATE_TEST_SUITE_P(Writer, TemporaryFileKinds, ::testing::Values(false, true),
                         [](const auto& kind) { return kind.param ? "Named" : "Unnamed"; });

TEST_P(TemporaryFileKinds, ALinkStaysAndTheFileItNamesIsReplaced) {
  const RasterImage picture = NoiseImage(6, 5, PixelDepth::Bits24, 11);
  fs::create_directory(dir_ / "sub");
  std::ofstream(Path("sub/real.png")) << "the previous file";
  // A relative target is resolved from the folder of the link, so chain.png leads through link.png
  // to sub/real.png. The link dangling.bmp names a file that doesn't exist yet, and writing
  // through it must create that file and not replace the link.
  fs::create_symlink("sub/real.png", dir_ / "link.png");
  fs::create_symlink("link.png", dir_ / "chain.png");
  fs::create_symlink(dir_ / "sub" / "made.bmp", dir_ / "dangling.bmp");
  WritePictureFile(Path("chain.png"), picture);
  WritePictureFile(Path("dangling.bmp"), picture);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "chain.png"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.bmp"));
  EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("sub/real.png")), picture), "");
  EXPECT_EQ(FirstMismatch(testing::ReadBmp24File(Path("sub/made.bmp")), picture), "");
  EXPECT_EQ(Files(), (std::vector<std::string>{"chain.png", "dangling.bmp", "link.png", "sub", "sub/made.bmp",
                                               "sub/real.png"}));
}

TEST_P(TemporaryFileKinds, AReplacedFileKeepsItsPermissionsButNoSpecialBits) {
  const RasterImage picture = NoiseImage(3, 3, PixelDepth::Bits24, 12);
  // The first three modes carry the set-user, set-group and sticky bits, which must be dropped
  // while the rest stays: 04755 becomes 0755. Mode 0200 is a file that may be written but not
  // read, and that must be enough to replace it.
  const std::pair<mode_t, mode_t> cases[] = {{04755, 0755}, {02770, 0770}, {01666, 0666}, {0640, 0640}, {0200, 0200}};
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before);
    std::ofstream(Path("out.bmp")) << "the previous file";
    ASSERT_EQ(chmod(Path("out.bmp").c_str(), before), 0);
    WritePictureFile(Path("out.bmp"), picture);
    struct stat info {};
    ASSERT_EQ(stat(Path("out.bmp").c_str(), &info), 0);
    // The mask 07777 keeps the special bits in the comparison. With 0777 a leftover set-user bit
    // would go unnoticed.
    EXPECT_EQ(info.st_mode & 07777, after);
    fs::remove(Path("out.bmp"));
  }
  // A new file: 0666 less the umask.
  const mode_t previousMask = umask(027);
  WritePictureFile(Path("new.bmp"), picture);
  // The umask belongs to the whole process, so it is put back at once. 0666 without the bits of
  // 027 gives 0640.
  umask(previousMask);
  struct stat info {};
  ASSERT_EQ(stat(Path("new.bmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_P(TemporaryFileKinds, AReplacedFileKeepsItsOwnerWhereAllowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  std::ofstream(Path("out.png")) << "the previous file";
  // The old file is given to another user first, because a new file made by root would belong to
  // root and the difference would show.
  ASSERT_EQ(chown(Path("out.png").c_str(), 65534, 65534), 0);
  WritePictureFile(Path("out.png"), NoiseImage(3, 3, PixelDepth::Bits24, 13));
  struct stat info {};
  ASSERT_EQ(stat(Path("out.png").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

TEST_P(TemporaryFileKinds, AFileTheUserMayNotWriteIsRefused) {
  // The folder is open to all, so only the file's own mode refuses.
  fs::create_directory(dir_ / "open");
  fs::permissions(dir_ / "open", fs::perms::all);
  std::ofstream(Path("open/kept.png")) << "the previous file";
  // Putting a new file in place of an old one takes rights on the folder only, and this folder
  // grants them. The refusal must therefore come from looking at the old file's own mode, here
  // 0444.
  fs::permissions(dir_ / "open" / "kept.png", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root may write any file, so the write then runs as the user nobody, owning the file.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Path("open/kept.png").c_str(), 65534, 65534), 0);
  }
  // The group is changed before the user, because a process that has stopped being root may no
  // longer change its group. A user other than root needs no change and goes on as it is.
  const auto asNobody = [] { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); };
  EXPECT_EQ(FailureInChild(asNobody, Path("open/kept.png"), NoiseImage(4, 4, PixelDepth::Bits24, 14)),
            "Cannot create file " + Path("open/kept.png") + ": Permission denied");
  EXPECT_EQ(ReadAll(Path("open/kept.png")), "the previous file");
  EXPECT_EQ(Files(), (std::vector<std::string>{"open", "open/kept.png"}));
}

TEST_P(TemporaryFileKinds, ANameOfTheLongestLengthIsWritten) {
  // 251 + 4 = 255 characters, the longest file name that common Linux file systems allow. A
  // temporary name made by adding to this one would be too long to create.
  const std::string name = std::string(251, 'n') + ".bmp";
  const RasterImage picture = NoiseImage(5, 4, PixelDepth::Bits24, 15);
  std::ofstream(Path(name)) << "the previous file";
  WritePictureFile(Path(name), picture);
  EXPECT_EQ(FirstMismatch(testing::ReadBmp24File(Path(name)), picture), "");
  EXPECT_EQ(Files(), std::vector<std::string>{name});
}

// A folder appears under the new file's name while it is written: putting
// the file in place fails, and nothing of it stays.
TEST_P(TemporaryFileKinds, AFailedRenameLeavesNothingBehind) {
  const std::string target = Path("late.png");
  const std::string message = FailureOf([&] {
    WritePictureFile(target, 8, 8, [&](int y, std::uint8_t* bgr) {
      // The folder appears at row 4 of 8, when the write is already under way. That is why the
      // message says "Cannot write", while a folder that is there from the start gives "Cannot
      // create".
      if (y == 4) fs::create_directory(target);
      std::fill_n(bgr, 8 * 3, std::uint8_t{7});
    });
  });
  EXPECT_EQ(message, "Cannot write file " + target + ": Is a directory");
  EXPECT_EQ(Files(), std::vector<std::string>{"late.png"});
  EXPECT_TRUE(fs::is_directory(target));
}

// Runs the write in a child and says how the child ended.
template <typename Write>
int SignalThatEnded(const Write& write) {
  const pid_t pid = fork();
  if (pid == 0) {
    write();
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A signal that ends the program while the data are written leaves the old
// file and no other: for each signal the README names, and for the file
// size limit's, which ends a program by default. (The moment the data take
// their name is in save_calls_test.cpp.)
TEST_P(TemporaryFileKinds, ASignalThatEndsTheProgramLeavesOnlyTheOldFile) {
  const RasterImage unit = NoiseImage(64, 64, PixelDepth::Bits24, 9);
  // The child has the parent's setting for temporary files.
  const auto writeRaising = [&](const std::string& name, int signalNumber) {
    if (name.ends_with(".bmp")) {
      WritePictureFile(Path(name), 64, 64, [&](int y, std::uint8_t* bgr) {
        std::fill_n(bgr, 64 * 3, std::uint8_t{9});
        if (y == 20) raise(signalNumber);
      });
      return;
    }
    bool raised = false;
    WriteRepeatedPictureFile(Path(name), unit, 64, 200, kScreenDotsPerInch, [&](std::int64_t done, std::int64_t total) {
      if (!raised && 2 * done >= total) raise(signalNumber);
      raised = raised || 2 * done >= total;
    });
  };
  for (const std::string name : {"kept.bmp", "kept.png"}) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(name + ", signal " + std::to_string(signalNumber));
      std::ofstream(Path(name)) << "the previous file";
      EXPECT_EQ(SignalThatEnded([&] { writeRaising(name, signalNumber); }), signalNumber);
      EXPECT_EQ(ReadAll(Path(name)), "the previous file");
      EXPECT_EQ(Files(), std::vector<std::string>{name});
    }
    SCOPED_TRACE(name + ", over the file size limit");
    EXPECT_EQ(SignalThatEnded([&] {
                const rlimit limit{4096, 4096};
                setrlimit(RLIMIT_FSIZE, &limit);
                writeRaising(name, 0);
              }),
              SIGXFSZ);
    EXPECT_EQ(ReadAll(Path(name)), "the previous file");
    EXPECT_EQ(Files(), std::vector<std::string>{name});
    fs::remove(Path(name));
  }
}

// A relative link is resolved from its own folder, whatever the current
// one, and so is each link of a chain that crosses folders; a dangling one
// gets its file made where it points.
TEST_P(TemporaryFileKinds, LinksAreResolvedFromTheirOwnFolders) {
  const RasterImage picture = NoiseImage(6, 5, PixelDepth::Bits24, 16);
  for (const char* folder : {"a", "b/c", "d", "elsewhere"}) fs::create_directories(dir_ / folder);
  std::ofstream(Path("b/c/real.png")) << "the previous file";
  fs::create_symlink("../d/next.png", dir_ / "a" / "first.png");  // a/ -> d/
  fs::create_symlink("../b/c/real.png", dir_ / "d" / "next.png");  // d/ -> b/c/, not a/'s ../b/c
  fs::create_symlink("../d/made.bmp", dir_ / "a" / "dangling.bmp");
  const fs::path previous = fs::current_path();
  fs::current_path(dir_ / "elsewhere");
  WritePictureFile(Path("a/first.png"), picture);
  WritePictureFile(Path("a/dangling.bmp"), picture);
  fs::current_path(dir_ / "a");
  WritePictureFile("first.png", picture);  // a name relative to the current folder
  fs::current_path(previous);
  EXPECT_EQ(FirstMismatch(testing::ReadPngFile(Path("b/c/real.png")), picture), "");
  EXPECT_EQ(FirstMismatch(testing::ReadBmp24File(Path("d/made.bmp")), picture), "");
  EXPECT_EQ(Files(), (std::vector<std::string>{"a", "a/dangling.bmp", "a/first.png", "b", "b/c", "b/c/real.png", "d",
                                               "d/made.bmp", "d/next.png", "elsewhere"}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "a" / "first.png"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "d" / "next.png"));
}

}  // namespace
}  // namespace mosalith
