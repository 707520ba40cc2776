// SPDX-License-Identifier: GPL-3.0-or-later
// mosalith-render printing at a real size: the resolution in every file,
// sizes in millimetres, centimetres, inches and paper formats as pixels at
// the resolution, PDF and SVG pages that hold the tile once, the textile
// repeats against the tile shifted by hand, and the pages rasterised by
// poppler and librsvg against the PNG of the same size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pattern/repeat_layout.h"
#include "pictures/print_size.h"
#include "tests/pictures/picture_fixtures.h"
#include "program_run.h"
#include "tests/support/fixtures.h"
#include "tests/support/written_pages.h"
#include "tests/support/written_pictures.h"

namespace mosalith {
namespace {

namespace fs = std::filesystem;
using testing::FirstMismatch;
using testing::ReadPngFile;

class PrintTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  testing::Outcome Run(const std::vector<std::string>& args) {
    return testing::RunProgram(MOSALITH_RENDER_PROGRAM, args, folder_.Folder());
  }

  // Renders from the Felsendom sample at cut-out 210,105 and reads the PNG back.
  RasterImage Png(std::vector<std::string> args, const std::string& name) {
    args.insert(args.begin(), {"--sample", "62", "--cut", "210,105"});
    args.push_back(Path(name));
    const testing::Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return ReadPngFile(Path(name));
  }

  // Runs the program and says whether it wrote the file.
  bool Render(std::vector<std::string> args, const std::string& name) {
    args.insert(args.begin(), {"--sample", "62", "--cut", "210,105"});
    args.push_back(Path(name));
    const testing::Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return outcome.exitCode == 0;
  }

  testing::TempDir folder_;
};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The tile repeated over width x height pixels.
std::function<Rgb(int, int)> Repeated(const RasterImage& tile) {
  return [&tile](int x, int y) { return tile.PixelAt(x % tile.Width(), y % tile.Height()); };
}

TEST_F(PrintTest, PrintArgumentErrorsGiveOneLineAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string output;
    std::string message;
  };
  const std::string notDpi = "--dpi must be a whole number from 10 to 2400, not ";
  const std::string notSize =
      "--size must be WxH in pixels, each 1 to 16384, or WxHmm, WxHcm or WxHin, not ";
  const std::string notPaper = "--paper must be one of a5, a4, a3, a2, a1, letter, legal, with \",landscape\" on its "
                               "side, not ";
  const Case cases[] = {
      {{"--dpi", "9"}, "out.png", notDpi + "\"9\""},
      {{"--dpi", "2401"}, "out.png", notDpi + "\"2401\""},
      {{"--dpi", "300.5"}, "out.png", notDpi + "\"300.5\""},
      {{"--dpi", "-300"}, "out.png", notDpi + "\"-300\""},
      {{"--dpi", ""}, "out.png", notDpi + "\"\""},
      {{"--size", "20cmx10mm"}, "out.png", "--size takes one unit for both sides, not \"20cmx10mm\""},
      {{"--size", "20cmx10"}, "out.png", "--size takes one unit for both sides, not \"20cmx10\""},
      {{"--size", "21x29.7"}, "out.png", notSize + "\"21x29.7\""},  // pixels are whole
      {{"--size", "21x29,7cm"}, "out.png", notSize + "\"21x29,7cm\""},
      {{"--size", ".5x1in"}, "out.png", notSize + "\".5x1in\""},
      {{"--size", "210x297MM"}, "out.png", notSize + "\"210x297MM\""},
      {{"--size", "1e2x1e2mm"}, "out.png", notSize + "\"1e2x1e2mm\""},
      {{"--size", "0.1x0.1mm"}, "out.png", "--size 0.1x0.1mm at 96 dpi is less than a pixel on a side"},
      // 1638.46 mm at 254 dpi is 16384.6 pixels: one too many.
      {{"--size", "1638.46x10mm", "--dpi", "254"}, "out.png",
       "--size 1638.46x10mm at 254 dpi is 16385 x 100 pixels: a PNG, JPEG or bitmap file is at most 16384 pixels a "
       "side"},
      {{"--paper", "a1", "--dpi", "600"}, "out.jpg",
       "--paper a1 at 600 dpi is 14031 x 19866 pixels: a PNG, JPEG or bitmap file is at most 16384 pixels a side"},
      // 5080.2 mm at 100 dpi is 20000.79 pixels: 200.01 inches.
      {{"--size", "5080.2x10mm", "--dpi", "100"}, "out.pdf",
       "--size 5080.2x10mm at 100 dpi is a page of 200.01 x 0.39 inches: a PDF or SVG page is at most 200 inches a "
       "side"},
      {{"--size", "20000x20000"}, "out.svg",
       "--size 20000x20000 at 96 dpi is a page of 208.33 x 208.33 inches: a PDF or SVG page is at most 200 inches a "
       "side"},
      // The tile and the pattern as in the window, at their own sizes.
      {{"--group", "p6m", "--scale", "16", "--dpi", "10", "--view", "tile"}, "out.pdf",
       "--view tile at 10 dpi is a page of 221.80 x 384.00 inches: a PDF or SVG page is at most 200 inches a side"},
      {{"--group", "p6m", "--scale", "16", "--dpi", "10"}, "out.svg",
       "the pattern at 10 dpi is a page of 512.00 x 512.00 inches: a PDF or SVG page is at most 200 inches a side"},
      {{"--paper", "a6"}, "out.png", notPaper + "\"a6\""},
      {{"--paper", "a4,portrait"}, "out.png", notPaper + "\"a4,portrait\""},
      {{"--paper", "a4, landscape"}, "out.png", notPaper + "\"a4, landscape\""},
      {{"--paper", "a4,"}, "out.png", notPaper + "\"a4,\""},
      {{"--paper", "a4", "--size", "100x100"}, "out.png", "--size and --paper cannot be used together"},
      {{"--paper", "a4", "--view", "tile"}, "out.png", "--paper goes only with --view pattern or elements"},
      {{"--repeat", "half"}, "out.png", "--repeat must be straight, half-drop or half-brick, not \"half\""},
      {{"--repeat", "half-drop", "--view", "original"}, "out.png", "--repeat goes only with --view pattern, tile or elements"},
      {{"--repeat", "half-brick", "--view", "source"}, "out.pdf", "--repeat goes only with --view pattern, tile or elements"},
      {{"--repeat", "straight", "--view", "sheet"}, "out.png", "--repeat goes only with --view pattern, tile or elements"},
      {{}, "out.tif", "OUTPUT must end in .png, .jpg, .jpeg, .bmp, .pdf or .svg, not \"" + Path("out.tif") + "\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = With({"--sample", "62"}, c.args);
    args.push_back(Path(c.output));
    std::string line;
    for (const std::string& a : args) line += " '" + a + "'";
    SCOPED_TRACE("arguments:" + line);
    const testing::Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "mosalith-render: " + c.message + " (see --help)\n");
    EXPECT_EQ(folder_.Files(), std::vector<std::string>{});
  }
}

// Pixels are the printed size times the resolution, rounded to the nearest
// pixel; the files say that resolution.
TEST_F(PrintTest, PrintedSizesArePixelsAtTheResolution) {
  struct Case {
    std::vector<std::string> args;
    int width, height, dpi;
  };
  const Case cases[] = {
      {{"--paper", "a4", "--dpi", "300"}, 2480, 3508, 300},
      {{"--paper", "A4,landscape", "--dpi", "300"}, 3508, 2480, 300},
      {{"--paper", "letter", "--dpi", "72"}, 612, 792, 72},
      {{"--paper", "legal,landscape", "--dpi", "10"}, 140, 85, 10},
      {{"--size", "21x29.7cm"}, 794, 1123, 96},
      {{"--size", "100x50mm", "--dpi", "254"}, 1000, 500, 254},
      {{"--size", "2.5inx1.25in", "--dpi", "2400"}, 6000, 3000, 2400},
      // At 254 dpi 1638.45 mm is 16384.5 pixels and 0.15 mm 1.5: each half
      // goes to the even pixel.
      {{"--size", "1638.45x0.15mm", "--dpi", "254"}, 16384, 2, 254},
      {{"--size", "700x500", "--dpi", "1200"}, 700, 500, 1200},
  };
  const RasterImage tile = Png({"--group", "p4g", "--view", "tile"}, "tile.png");
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    const RasterImage pattern = Png(With({"--group", "p4g"}, c.args), "sized.png");
    EXPECT_EQ(FirstMismatch(pattern, c.width, c.height, Repeated(tile)), "");
    const std::uint32_t perMetre = PixelsPerMetre(c.dpi);
    EXPECT_EQ(testing::ReadDeclaredResolution(Path("sized.png")), (testing::DeclaredResolution{perMetre, perMetre}));
  }
  // The resolution in every format and every view, with the elements
  // drawn in too.
  for (const std::vector<std::string>& view :
       {std::vector<std::string>{"--view", "tile"}, {"--view", "original"}, {"--view", "source"}, {"--view", "sheet"},
        {"--method", "2"}, {"--overlay", "elements"}, {"--view", "tile", "--overlay", "elements"},
        {"--view", "sheet", "--overlay", "elements"}, {"--frieze", "p2", "--overlay", "elements"}}) {
    SCOPED_TRACE(view.front() + " " + view[1] + (view.size() > 2 ? " --overlay elements" : ""));
    for (const std::string name : {"dense.png", "dense.jpg", "dense.bmp"}) {
      ASSERT_TRUE(Render(With(view, {"--dpi", "600"}), name));
      const testing::DeclaredResolution expected = name == "dense.jpg" ? testing::DeclaredResolution{600, 600, true}
                                                                       : testing::DeclaredResolution{23622, 23622, false};
      EXPECT_EQ(testing::ReadDeclaredResolution(Path(name)), expected);
    }
  }
  // Without --dpi: 96.
  ASSERT_TRUE(Render({}, "plain.bmp"));
  EXPECT_EQ(testing::ReadDeclaredResolution(Path("plain.bmp")), (testing::DeclaredResolution{3780, 3780, false}));
}

// The pages of the tile: its cell the tile pixel for pixel, its step the
// tile's size at the resolution, the page the size in pixels at it.
TEST_F(PrintTest, PagesHoldTheTileOnce) {
  struct Case {
    std::vector<std::string> design;
    std::vector<std::string> size;
    int width, height, dpi;
  };
  const Case cases[] = {
      {{"--group", "p6m", "--scale", "4"}, {"--paper", "a4"}, 2480, 3508, 300},
      {{"--method", "5"}, {"--size", "100x70mm"}, 1000, 700, 254},
      {{"--group", "cmm", "--repeat", "half-drop"}, {"--size", "333x222"}, 333, 222, 96},
      {{"--group", "p31m"}, {"--view", "tile"}, 138, 240, 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design[1]);
    const std::vector<std::string> dpi = {"--dpi", std::to_string(c.dpi)};
    const RasterImage tile = Png(With(With(c.design, {"--view", "tile"}), dpi), "tile.png");
    ASSERT_TRUE(Render(With(With(c.design, c.size), dpi), "page.pdf"));
    ASSERT_TRUE(Render(With(With(c.design, c.size), dpi), "page.svg"));
    const testing::PdfPage pdf = testing::ReadPdfPage(Path("page.pdf"));
    ASSERT_EQ(pdf.error, "");
    EXPECT_EQ(FirstMismatch(pdf.cell, tile), "");
    const double points = 72.0 / c.dpi;
    EXPECT_NEAR(pdf.width, c.width * points, 1e-6);
    EXPECT_NEAR(pdf.height, c.height * points, 1e-6);
    // The step in the page's space: the tile's size at the resolution.
    EXPECT_NEAR(pdf.stepAcross * pdf.matrix[0], tile.Width() * points, 1e-6);
    EXPECT_NEAR(-pdf.stepDown * pdf.matrix[3], tile.Height() * points, 1e-6);
    const testing::SvgPage svg = testing::ReadSvgPage(Path("page.svg"));
    ASSERT_EQ(svg.error, "");
    EXPECT_EQ(FirstMismatch(svg.cell, tile), "");
    EXPECT_EQ(svg.patternWidth, tile.Width());
    EXPECT_EQ(svg.patternHeight, tile.Height());
    EXPECT_EQ(svg.viewBox[2], c.width);
    EXPECT_EQ(svg.viewBox[3], c.height);
  }
  // The original view and the picture itself are pictures too: a page of
  // their size holds each once.
  for (const std::string view : {"original", "source"}) {
    SCOPED_TRACE(view);
    const RasterImage picture = Png({"--view", view}, "picture.png");
    ASSERT_TRUE(Render({"--view", view, "--dpi", "300"}, "picture.pdf"));
    const testing::PdfPage pdf = testing::ReadPdfPage(Path("picture.pdf"));
    ASSERT_EQ(pdf.error, "");
    EXPECT_EQ(FirstMismatch(pdf.cell, picture), "");
    EXPECT_NEAR(pdf.width, picture.Width() * 0.24, 1e-6);
  }
}

// An A1 page at 600 dpi: 14031 x 19866 pixels, in about the tile's PNG.
TEST_F(PrintTest, ALargePageIsAboutAsSmallAsTheTile) {
  const std::vector<std::string> design = {"--group", "p6m", "--scale", "4", "--dpi", "600"};
  ASSERT_TRUE(Render(With(design, {"--view", "tile"}), "tile.png"));
  ASSERT_TRUE(Render(With(design, {"--paper", "a1"}), "a1.pdf"));
  ASSERT_TRUE(Render(With(design, {"--paper", "a1"}), "a1.svg"));
  const auto tile = fs::file_size(Path("tile.png"));
  EXPECT_LT(fs::file_size(Path("a1.pdf")), tile + 2048);
  EXPECT_LT(fs::file_size(Path("a1.svg")), tile * 4 / 3 + 2048);
  const testing::PdfPage pdf = testing::ReadPdfPage(Path("a1.pdf"));
  ASSERT_EQ(pdf.error, "");
  EXPECT_NEAR(pdf.width, 14031 * 0.12, 1e-6);
  EXPECT_NEAR(pdf.height, 19866 * 0.12, 1e-6);
}

// Half-drop: every other column of tiles lower by half a tile; half-brick:
// every other row further right by half. Against the straight tile shifted
// by hand, for the tile and for a pattern several tiles large.
TEST_F(PrintTest, RepeatsAreTheTileShiftedByHand) {
  for (const std::vector<std::string>& design : {std::vector<std::string>{"--method", "5"},
                                                {"--group", "p3", "--scale", "3"}}) {
    const RasterImage tile = Png(With(design, {"--view", "tile"}), "straight.png");
    const int w = tile.Width(), h = tile.Height();
    struct Layout {
      const char* name;
      RepeatLayout layout;
    };
    for (const Layout& l : {Layout{"half-drop", RepeatLayout::HalfDrop}, Layout{"half-brick", RepeatLayout::HalfBrick},
                            Layout{"straight", RepeatLayout::Straight}}) {
      SCOPED_TRACE(design.back() + " " + l.name);
      const auto shifted = [&](int x, int y) {
        if (l.layout == RepeatLayout::HalfDrop && (x / w) % 2 == 1) y += h - h / 2;
        if (l.layout == RepeatLayout::HalfBrick && (y / h) % 2 == 1) x += w - w / 2;
        return tile.PixelAt(x % w, y % h);
      };
      const PatternPeriod size = UnitSizeInLayout({w, h}, l.layout);
      EXPECT_EQ(FirstMismatch(Png(With(design, {"--repeat", l.name, "--view", "tile"}), "tile.png"), size.width,
                              size.height, shifted),
                "");
      EXPECT_EQ(FirstMismatch(Png(With(design, {"--repeat", l.name, "--size", "1001x777"}), "pattern.png"), 1001, 777,
                              shifted),
                "");
    }
  }
  // Without --size a method's half-drop is the window's size, from the new tile.
  const RasterImage tile = Png({"--method", "2", "--view", "tile"}, "straight.png");
  EXPECT_EQ(FirstMismatch(Png({"--method", "2", "--repeat", "half-drop"}, "window.png"), 320, 320,
                          [&](int x, int y) { return tile.PixelAt(x % 160, (y + ((x / 160) % 2) * 80) % 160); }),
            "");
}

// ---- From outside: poppler and librsvg ----

bool OnPath(const std::string& program) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string folder; std::getline(path, folder, ':');) {
    if (fs::exists(fs::path(folder) / program)) return true;
  }
  return false;
}

// A binary PPM as pdftoppm writes it.
RasterImage ReadPpm(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  if (magic != "P6" || maximum != 255 || width < 1 || height < 1) return {};
  std::vector<char> rgb(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (!in.read(rgb.data(), static_cast<std::streamsize>(rgb.size()))) return {};
  return testing::ImageFrom(width, height, [&](int x, int y) {
    const char* p = &rgb[3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x)];
    return Rgb{static_cast<std::uint8_t>(p[0]), static_cast<std::uint8_t>(p[1]), static_cast<std::uint8_t>(p[2])};
  });
}

// The value of one of pdfinfo's lines, "Pages:           1".
std::string InfoLine(const std::string& info, const std::string& name) {
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(name + ":")) return line.substr(line.find_first_not_of(' ', name.size() + 1));
  }
  return "";
}

// pdftoppm at the page's resolution gives the PNG of the same size, pixel
// for pixel; pdfinfo knows the paper. rsvg-convert gives the page's size in
// pixels, and at 96 dpi (where the page's lengths are CSS pixels, exactly)
// the PNG pixel for pixel: at other resolutions librsvg smooths a
// pattern's cell, whatever the file asks.
TEST_F(PrintTest, PopplerAndLibrsvgRasteriseThePagesAsThePng) {
  for (const std::string program : {"pdftoppm", "pdfinfo", "rsvg-convert"}) {
    ASSERT_TRUE(OnPath(program)) << program << " is missing: tools/deps.sh installs poppler-utils and librsvg2-bin";
  }
  struct Case {
    std::vector<std::string> args;
    int dpi;
    std::string paper;  // as pdfinfo names it
  };
  const Case cases[] = {
      {{"--group", "p6m", "--scale", "4", "--paper", "a4", "--dpi", "300"}, 300, "(A4)"},
      {{"--method", "4", "--paper", "letter,landscape", "--dpi", "150"}, 150, "(letter)"},
      {{"--group", "pgg", "--repeat", "half-brick", "--size", "91.7x62.3mm", "--dpi", "254"}, 254, ""},
      {{"--group", "p4m", "--scale", "2", "--size", "1000x700", "--dpi", "37"}, 37, ""},
      {{"--group", "cm", "--size", "777x555"}, 96, ""},
      // One cell on the page, which poppler draws as an image of its own.
      {{"--group", "p31m", "--view", "tile", "--dpi", "2400"}, 2400, ""},
      // The elements: the overlaid unit tiled, and the corner with the cell
      // and the domain drawn once over it.
      {{"--group", "p6m", "--scale", "2", "--size", "900x700", "--dpi", "150", "--overlay", "elements"}, 150, ""},
      {{"--group", "cmm", "--repeat", "half-drop", "--size", "333x222", "--overlay", "elements"}, 96, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    const RasterImage png = Png(c.args, "page.png");
    ASSERT_TRUE(Render(c.args, "page.pdf"));
    ASSERT_TRUE(Render(c.args, "page.svg"));
    const std::string dpi = std::to_string(c.dpi);
    const testing::Outcome poppler =
        testing::RunProgram("pdftoppm", {"-r", dpi, "-singlefile", Path("page.pdf"), Path("poppler")}, folder_.Folder());
    ASSERT_EQ(poppler.exitCode, 0) << poppler.err;
    EXPECT_EQ(FirstMismatch(ReadPpm(Path("poppler.ppm")), png), "");
    const testing::Outcome info = testing::RunProgram("pdfinfo", {Path("page.pdf")}, folder_.Folder());
    EXPECT_EQ(InfoLine(info.out, "Pages"), "1");
    if (!c.paper.empty()) {
      EXPECT_TRUE(InfoLine(info.out, "Page size").ends_with(c.paper)) << info.out;
    }
    const testing::Outcome rsvg = testing::RunProgram(
        "rsvg-convert", {"-d", dpi, "-p", dpi, "-o", Path("librsvg.png"), Path("page.svg")}, folder_.Folder());
    ASSERT_EQ(rsvg.exitCode, 0) << rsvg.err;
    const RasterImage drawn = ReadPngFile(Path("librsvg.png"));
    EXPECT_EQ(drawn.Width(), png.Width());
    EXPECT_EQ(drawn.Height(), png.Height());
    if (c.dpi == 96) {
      EXPECT_EQ(FirstMismatch(drawn, png), "");
    }
  }
}

}  // namespace
}  // namespace mosalith
