// SPDX-License-Identifier: GPL-3.0-or-later
// The command "Befehl kopieren" copies, read back as a POSIX shell and the
// renderer read it: a shell splits it into words, mosalith-render's own
// parser reads them, and what comes out is the export's value, field for
// field. Its files are compared with the export's in export_test.cpp.
#include <QtTest>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/picture_sources.h"
#include "tools/render/render_options.h"
#include "ui/export/render_command.h"

using namespace mosalith;

// Each data row holds an ExportChoice, which RenderCommand turns into text, a real /bin/sh splits
// into words, ParseRenderArguments reads and ChoiceOf turns back for one comparison. No picture is
// rendered: a small script in a temporary directory takes the renderer's place, so the test needs
// a /bin/sh but no built mosalith-render. The wording of the size is lost on the way back, so rows
// pin it through the command's last words instead. The macro lets Qt Test carry an ExportChoice as
// a data column.
Q_DECLARE_METATYPE(mosalith::ExportChoice)

namespace {

// The words a shell makes of the command: mosalith-render stands in as a
// program that prints its arguments, each ended by a NUL byte.
std::vector<std::string> WordsInShell(const std::string& command) {
  // Removed with everything in it when the function returns, so it has to outlive the shell that
  // runs the script from it.
  QTemporaryDir bin;
  QFile stand(bin.filePath(QStringLiteral("mosalith-render")));
  // printf uses its format again for each argument, and a NUL can't occur inside an argument, so
  // blanks and newlines in a word survive. An empty list is the sign of failure here and in the
  // returns below.
  if (!stand.open(QIODevice::WriteOnly) || stand.write("#!/bin/sh\nprintf '%s\\0' \"$@\"\n") < 0) return {};
  // Closing writes out what is buffered, and a script still open for writing may be refused when
  // it is run.
  stand.close();
  // A new file is not executable, and the interpreter has to read a script as well as run it.
  stand.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
  shell.setProcessEnvironment(environment);
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(command)});
  // False as well when the shell can't be started or takes longer than ten seconds.
  if (!shell.waitForFinished(10'000) || shell.exitCode() != 0) return {};
  const QByteArray out = shell.readAllStandardOutput();
  std::vector<std::string> words;
  std::string word;
  for (const char c : out) {
    // The NUL ends a word instead of parting two, so an empty argument comes back as an empty word
    // and the last word needs no step after the loop.
    if (c == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// The renderer's options as the export's value. How the size was named
// does not come back: the pixels it gives do.
ExportChoice ChoiceOf(const RenderOptions& options) {
  return ExportChoice{.picture = {.sampleEntry = options.sampleEntry, .file = options.input},
                      .cutX = options.cutX,
                      .cutY = options.cutY,
                      .design = options.design,
                      .repeat = options.repeat,
                      .size = options.size.value_or(PatternSize{}),
                      .sizeWording = {},
                      .dotsPerInch = options.dotsPerInch,
                      .fileType = PictureFileFormatFor(options.output).value_or(PictureFileFormat::Png),
                      .elements = options.overlay};
}

// A choice as for the screen: straight layout, PNG, no elements, and a size given in pixels
// without wording. Printed and WithElements change copies of it.
ExportChoice Choice(PictureOrigin picture, int cutX, int cutY, PatternDesign design, PatternSize size) {
  return ExportChoice{.picture = std::move(picture),
                      .cutX = cutX,
                      .cutY = cutY,
                      .design = design,
                      .repeat = RepeatLayout::Straight,
                      .size = size,
                      .sizeWording = {},
                      .dotsPerInch = kScreenDotsPerInch,
                      .fileType = PictureFileFormat::Png,
                      .elements = false};
}

// The same, printed: laid out, named as the dialog names the size, at a
// resolution, into a file of a type.
ExportChoice Printed(ExportChoice choice, RepeatLayout repeat, SizeWording wording, int dotsPerInch,
                     PictureFileFormat fileType) {
  // The pixels in choice.size stay as they are, so a row can pair a wording with pixels it doesn't
  // give.
  choice.repeat = repeat;
  choice.sizeWording = wording;
  choice.dotsPerInch = dotsPerInch;
  choice.fileType = fileType;
  return choice;
}

ExportChoice WithElements(ExportChoice choice) {
  choice.elements = true;
  return choice;
}

// The lengths matter only where fields were typed over the paper; the other rows leave them at
// their default.
SizeWording OnPaper(Paper paper, bool landscape, Length width = {}, Length height = {}) {
  return {.paper = PaperSheet{.paper = paper, .landscape = landscape}, .width = width, .height = height};
}

// A length is counted in steps of its last decimal: 1000 steps with one decimal are 100.0 mm, 150
// steps with two are 1.50 cm.
SizeWording InFields(std::int64_t width, std::int64_t height, int decimals, LengthUnit unit) {
  return {.paper = std::nullopt,
          .width = {.steps = width, .decimals = decimals, .unit = unit},
          .height = {.steps = height, .decimals = decimals, .unit = unit}};
}

PictureOrigin Sample(const char* entry) { return {.sampleEntry = std::string(entry), .file = {}}; }
PictureOrigin File(std::string path) { return {.sampleEntry = std::nullopt, .file = std::move(path)}; }

}  // namespace

class TestRenderCommand : public QObject {
  Q_OBJECT

 private slots:
  void commandGivesTheChoiceBack_data();
  void commandGivesTheChoiceBack();
};

// Qt Test calls this first, then runs commandGivesTheChoiceBack once for each row. The types of
// the columns must be those that QFETCH names there.
void TestRenderCommand::commandGivesTheChoiceBack_data() {
  QTest::addColumn<ExportChoice>("choice");
  QTest::addColumn<bool>("fileLine");  // the path spelled out on a line of its own
  QTest::addColumn<QString>("said");   // the words that name the size and what follows it, when they matter

  QTest::newRow("the window's method") << Choice(Sample("Felsendom\t62"), 210, 105,
                                                 PatternDesign::OfMethod(kTriangleTurn, FieldCount::ThirtySix),
                                                 {480, 480}) << false << QString();
  QTest::newRow("a sample with a blank, a group") << Choice(Sample("Burg Kriebstein\t91"), 0, 280,
                                                            PatternDesign::OfGroup(WallpaperGroup::P6m, 2),
                                                            {640, 480}) << false << QString();
  QTest::newRow("nearest, 36 fields") << Choice(Sample("Haus des Lehrers\t100"), 400, 0,
                                                PatternDesign::OfGroup(WallpaperGroup::Cmm, 16, Resampling::Nearest,
                                                                       FieldCount::ThirtySix),
                                                {1, 16384}) << false << QString();
  // The apostrophe would end a single-quoted word, and the rest would be expanded or split outside
  // quotes. With no control character in it, the path stays on the command's own line.
  QTest::newRow("what a shell would expand") << Choice(File("/tmp/a b/it's \"x\" $y `z` \\ ä * ?.jpg"), 7, 9,
                                                       PatternDesign::OfGroup(WallpaperGroup::P4g, 16),
                                                       {16384, 1}) << false << QString();
  // Left bare, the leading dash would make the parser take the path for an option; it must still
  // come back as the same path.
  QTest::newRow("a name like an option") << Choice(File("-begins-like-an-option.png"), 1, 2,
                                                   PatternDesign::OfMethod(kSquareTurn, FieldCount::Sixteen),
                                                   {320, 320}) << false << QString();
  // A shell's $(…) strips newlines from the end of what it captures, so the last one is lost
  // unless the command guards it.
  QTest::newRow("newlines, one at the end") << Choice(File("/tmp/zeile\nzwei\n"), 3, 4,
                                                      PatternDesign::OfGroup(WallpaperGroup::P1), {80, 80}) << true << QString();
  // ESC [201~ is what ends a bracketed paste in a terminal, and C2 9B is UTF-8 for the control
  // character U+009B. The %s and the backslash with its n are plain characters of the name, which
  // printf would interpret if they stood bare in its format.
  QTest::newRow("escape, tab, C1, % and \\") << Choice(File("/tmp/\x1b[201~\t\xc2\x9b%s\\n 'q'.bmp"), 5, 6,
                                                      PatternDesign::OfGroup(WallpaperGroup::P31m, 3), {999, 555})
                                             << true << QString();

  // The print choices. A paper where it gives the pixels, else the fields'
  // lengths where they do, else pixels.
  const ExportChoice p4g = Choice(Sample("Felsendom\t62"), 210, 105, PatternDesign::OfGroup(WallpaperGroup::P4g, 4),
                                  {2480, 3508});
  // 210 x 297 mm at 300 dpi are 2480.3 x 3507.9, rounded to 2480 x 3508: the paper gives the
  // pixels and is named.
  QTest::newRow("A4 at 300 dpi as a PDF, half-drop")
      << Printed(p4g, RepeatLayout::HalfDrop, OnPaper(Paper::A4, false), 300, PictureFileFormat::Pdf) << false
      << "--repeat half-drop --paper a4 --dpi 300 muster.pdf";
  QTest::newRow("A4 on its side, an SVG, half-brick")
      << Printed(Choice(Sample("Felsendom\t62"), 0, 0, PatternDesign::OfGroup(WallpaperGroup::P2), {1754, 1240}),
                 RepeatLayout::HalfBrick, OnPaper(Paper::A4, true), 150, PictureFileFormat::Svg)
      << false << "--repeat half-brick --paper a4,landscape --dpi 150 muster.svg";
  // A4 would give 3508 in height, not 3500, so the paper is passed over and the pixels are named.
  QTest::newRow("a paper whose pixels were typed over")
      << Printed(Choice(Sample("Felsendom\t62"), 0, 0, PatternDesign::OfGroup(WallpaperGroup::P2), {2480, 3500}),
                 RepeatLayout::Straight, OnPaper(Paper::A4, false, {2480, 0, LengthUnit::Pixel}, {3500, 0, LengthUnit::Pixel}),
                 300, PictureFileFormat::Png)
      << false << "--size 2480x3500 --dpi 300 muster.png";
  // 100 mm at 300 dpi are 1181.1 pixels and 50 mm are 590.6, which round to the choice's 1181 x
  // 591.
  QTest::newRow("millimetres, a JPEG")
      << Printed(Choice(Sample("Felsendom\t62"), 9, 8, PatternDesign::OfGroup(WallpaperGroup::Pm, 2), {1181, 591}),
                 RepeatLayout::Straight, InFields(1000, 500, 1, LengthUnit::Millimetre), 300, PictureFileFormat::Jpeg)
      << false << "--size 100x50mm --dpi 300 muster.jpg";
  // 1.50 cm at 2400 dpi are 1417.3 pixels and 0.01 cm are 9.4. The closing zero of 1.50 is
  // dropped, and a file's path stands between the options and the output.
  QTest::newRow("centimetres with decimals, a bitmap")
      << Printed(Choice(File("/tmp/foto.jpg"), 9, 8, PatternDesign::OfMethod(kSquareMirror, FieldCount::Sixteen),
                        {1417, 9}),
                 RepeatLayout::Straight, InFields(150, 1, 2, LengthUnit::Centimetre), 2400, PictureFileFormat::Bmp)
      << false << "--size 1.5x0.01cm --dpi 2400 /tmp/foto.jpg muster.bmp";
  // 160 pixels at 2400 dpi show as 0,17 cm, which would be 161.
  QTest::newRow("centimetres that are not the pixels")
      << Printed(Choice(Sample("Felsendom\t62"), 9, 8, PatternDesign::OfGroup(WallpaperGroup::P4), {160, 160}),
                 RepeatLayout::Straight, InFields(17, 17, 2, LengthUnit::Centimetre), 2400, PictureFileFormat::Png)
      << false << "--size 160x160 --dpi 2400 muster.png";
  // A tenth of a millimetre at 10 dpi is less than a pixel, which the renderer refuses.
  QTest::newRow("millimetres under a pixel")
      << Printed(Choice(Sample("Felsendom\t62"), 9, 8, PatternDesign::OfGroup(WallpaperGroup::P4), {1, 1}),
                 RepeatLayout::Straight, InFields(1, 1, 1, LengthUnit::Millimetre), 10, PictureFileFormat::Png)
      << false << "--size 1x1 --dpi 10 muster.png";
  // 480000 pixels at 2400 dpi are 200 inches; the parser has to accept that length for an SVG.
  QTest::newRow("a page larger than a picture may be")
      << Printed(Choice(Sample("Felsendom\t62"), 9, 8, PatternDesign::OfGroup(WallpaperGroup::P6m, 16), {480000, 1}),
                 RepeatLayout::Straight, InFields(480000, 1, 0, LengthUnit::Pixel), 2400, PictureFileFormat::Svg)
      << false << "--size 480000x1 --dpi 2400 muster.svg";

  // The friezes: --frieze, and the band's length alone as its --size (the
  // height is the band's own), named by a paper's length across, the
  // width field's length or pixels, whichever gives the pixels.
  const auto frieze = [](FriezeGroup group, int scale, PatternSize size) {
    // The height in size must be the band's own, since the command doesn't carry it: in these rows
    // 80 pixels times the scale, doubled for P2mm and P11m. P2mm at scale 3 gives 480.
    return Choice(Sample("Felsendom\t62"), 30, 40, PatternDesign::OfFrieze(group, scale), size);
  };
  QTest::newRow("a frieze in pixels") << frieze(FriezeGroup::P2mg, 2, {1111, 160}) << false
                                      << "--frieze p2mg --scale 2 --size 1111 muster.png";
  QTest::newRow("a frieze two tiles high, nearest, 36 fields")
      << Choice(Sample("Haus des Lehrers\t100"), 400, 280,
                PatternDesign::OfFrieze(FriezeGroup::P2mm, 3, Resampling::Nearest, FieldCount::ThirtySix), {1, 480})
      << false << "--frieze p2mm --scale 3 --resample nearest --fields 36 --size 1 muster.png";
  // The sheet only lends its length across, 297 mm or 3508 pixels; the band's 160 have nothing to
  // do with its height, so --paper is not used.
  QTest::newRow("a frieze on an A4 length at 300 dpi, a PDF")
      << Printed(frieze(FriezeGroup::P11m, 1, {3508, 160}), RepeatLayout::Straight, OnPaper(Paper::A4, true), 300,
                 PictureFileFormat::Pdf)
      << false << "--size 297mm --dpi 300 muster.pdf";
  QTest::newRow("a frieze on a Letter length upright")
      << Printed(frieze(FriezeGroup::P1, 1, {1275, 80}), RepeatLayout::Straight, OnPaper(Paper::Letter, false), 150,
                 PictureFileFormat::Png)
      << false << "--size 8.5in --dpi 150 muster.png";
  // 12.00 cm at 200 dpi are 944.9 pixels, so 945. The height field's 1.06 cm would be 83 pixels,
  // not the band's 160, yet the length is still named in centimetres.
  QTest::newRow("a frieze in centimetres, an SVG")
      << Printed(frieze(FriezeGroup::P11g, 2, {945, 160}), RepeatLayout::Straight,
                 InFields(1200, 106, 2, LengthUnit::Centimetre), 200, PictureFileFormat::Svg)
      << false << "--size 12cm --dpi 200 muster.svg";
  // 0.17 cm at 2400 dpi would be 161 pixels, not 160, so the pixels are named.
  QTest::newRow("a frieze's centimetres that are not its pixels")
      << Printed(frieze(FriezeGroup::P1m1, 1, {160, 80}), RepeatLayout::Straight,
                 InFields(17, 9, 2, LengthUnit::Centimetre), 2400, PictureFileFormat::Png)
      << false << "--size 160 --dpi 2400 muster.png";
  // A4's 297 mm at 96 dpi would be about 1123 pixels, not 1000. No --dpi is expected at this
  // resolution.
  QTest::newRow("a frieze's length typed over a paper's")
      << Printed(frieze(FriezeGroup::P2, 1, {1000, 80}), RepeatLayout::Straight, OnPaper(Paper::A4, true), 96,
                 PictureFileFormat::Png)
      << false << "--size 1000 muster.png";

  // The elements drawn in: on a picture, on a page, and over a frieze.
  QTest::newRow("the elements on a PNG") << WithElements(Choice(Sample("Felsendom\t62"), 210, 105,
                                                                PatternDesign::OfGroup(WallpaperGroup::P4g, 2), {900, 700}))
                                         << false << "--size 900x700 --overlay elements muster.png";
  QTest::newRow("the elements on an A3 PDF page at 150 dpi")
      << WithElements(Printed(Choice(Sample("Felsendom\t62"), 210, 105, PatternDesign::OfGroup(WallpaperGroup::P4g, 4),
                                     {1754, 2480}),
                              RepeatLayout::HalfBrick, OnPaper(Paper::A3, false), 150, PictureFileFormat::Pdf))
      << false << "--repeat half-brick --paper a3 --dpi 150 --overlay elements muster.pdf";
  QTest::newRow("the elements of the window's method from a file")
      << WithElements(Choice(File("/tmp/foto.jpg"), 1, 2, PatternDesign::OfMethod(kSquareMirror, FieldCount::Sixteen),
                             {320, 320}))
      << false << "--size 320x320 --overlay elements /tmp/foto.jpg muster.png";
  // 210 mm at 1000 dpi are 8267.7 pixels, so 8268.
  QTest::newRow("the elements over a frieze on an SVG page")
      << WithElements(Printed(frieze(FriezeGroup::P2mg, 4, {8268, 320}), RepeatLayout::Straight,
                              OnPaper(Paper::A4, false), 1000, PictureFileFormat::Svg))
      << false << "--size 210mm --dpi 1000 --overlay elements muster.svg";
}

// Checks the text first, then what the shell and the parser make of it. A failed check returns at
// once, so the later steps can rely on the earlier ones.
void TestRenderCommand::commandGivesTheChoiceBack() {
  QFETCH(ExportChoice, choice);
  QFETCH(bool, fileLine);
  QFETCH(QString, said);
  const std::string command = RenderCommand(choice);
  // Round brackets make one blank; braces would make a string of the two characters 1 and blank.
  // The blank makes the expected ending begin at a new word.
  std::string ending(1, ' ');
  ending += said.toStdString();
  QVERIFY2(said.isEmpty() || command.ends_with(ending), command.c_str());

  // Nothing a terminal could act on: control characters at most in the
  // line break after "FILE=…".
  const std::size_t lineBreak = command.find('\n');
  // Holds both ways: a row without fileLine must have no line break at all.
  QCOMPARE(lineBreak != std::string::npos, fileLine);
  QVERIFY(!fileLine || command.starts_with("FILE=$(printf '"));
  std::string pasted = command;
  // Only the first line break is replaced, and only in this copy, so a further one would still
  // reach SafeToPaste. The shell below gets the command unchanged, its line break ending the
  // assignment to FILE.
  if (fileLine) pasted[lineBreak] = ' ';
  QVERIFY2(SafeToPaste(pasted), command.c_str());

  const std::vector<std::string> words = WordsInShell(command);
  // Has to come before words.back(), which is undefined on an empty list.
  QVERIFY2(!words.empty(), command.c_str());
  QCOMPARE(words.back(), CommandOutput(choice.fileType));
  // The views point into words, which must stay alive and unchanged while they are read.
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  RenderOptions options;
  try {
    // A refused command is caught here so that the failure shows the command beside the parser's
    // message.
    options = ParseRenderArguments(arguments, SampleCatalogue());
  } catch (const UsageError& error) {
    QFAIL((command + ": " + error.what()).c_str());
  }
  QCOMPARE(options.view, RenderView::Pattern);
  // ChoiceOf leaves the wording empty, so it is cleared here too. The wording is still tested
  // through its pixels: --paper a4 --dpi 300 has to come back as 2480 x 3508.
  ExportChoice named = choice;
  named.sizeWording = {};
  QVERIFY2(ChoiceOf(options) == named, command.c_str());
}

// Makes a QCoreApplication only, so no display is needed. The .moc include after it brings in the
// code generated for the Q_OBJECT class, which is declared in a source file.
QTEST_GUILESS_MAIN(TestRenderCommand)
#include "render_command_test.moc"
