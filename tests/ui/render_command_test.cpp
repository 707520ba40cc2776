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

Q_DECLARE_METATYPE(mosalith::ExportChoice)

namespace {

// The words a shell makes of the command: mosalith-render stands in as a
// program that prints its arguments, each ended by a NUL byte.
std::vector<std::string> WordsInShell(const std::string& command) {
  QTemporaryDir bin;
  QFile stand(bin.filePath(QStringLiteral("mosalith-render")));
  if (!stand.open(QIODevice::WriteOnly) || stand.write("#!/bin/sh\nprintf '%s\\0' \"$@\"\n") < 0) return {};
  stand.close();
  stand.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
  shell.setProcessEnvironment(environment);
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(command)});
  if (!shell.waitForFinished(10'000) || shell.exitCode() != 0) return {};
  const QByteArray out = shell.readAllStandardOutput();
  std::vector<std::string> words;
  std::string word;
  for (const char c : out) {
    if (c == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// The renderer's options as the export's value.
ExportChoice ChoiceOf(const RenderOptions& options) {
  return ExportChoice{.picture = {.sampleEntry = options.sampleEntry, .file = options.input},
                      .cutX = options.cutX,
                      .cutY = options.cutY,
                      .design = options.design,
                      .repeat = options.repeat,
                      .size = options.size.value_or(PatternSize{}),
                      .dotsPerInch = options.dotsPerInch,
                      .fileType = PictureFileFormatFor(options.output).value_or(PictureFileFormat::Png)};
}

ExportChoice Choice(PictureOrigin picture, int cutX, int cutY, PatternDesign design, PatternSize size) {
  return ExportChoice{.picture = std::move(picture),
                      .cutX = cutX,
                      .cutY = cutY,
                      .design = design,
                      .repeat = RepeatLayout::Straight,
                      .size = size,
                      .dotsPerInch = kScreenDotsPerInch,
                      .fileType = PictureFileFormat::Png};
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

void TestRenderCommand::commandGivesTheChoiceBack_data() {
  QTest::addColumn<ExportChoice>("choice");
  QTest::addColumn<bool>("fileLine");  // the path spelled out on a line of its own

  QTest::newRow("the window's method") << Choice(Sample("Felsendom\t62"), 210, 105,
                                                 PatternDesign::OfMethod(kTriangleTurn, FieldCount::ThirtySix),
                                                 {480, 480}) << false;
  QTest::newRow("a sample with a blank, a group") << Choice(Sample("Burg Kriebstein\t91"), 0, 280,
                                                            PatternDesign::OfGroup(WallpaperGroup::P6m, 2),
                                                            {640, 480}) << false;
  QTest::newRow("nearest, 36 fields") << Choice(Sample("Haus des Lehrers\t100"), 400, 0,
                                                PatternDesign::OfGroup(WallpaperGroup::Cmm, 16, Resampling::Nearest,
                                                                       FieldCount::ThirtySix),
                                                {1, 16384}) << false;
  QTest::newRow("what a shell would expand") << Choice(File("/tmp/a b/it's \"x\" $y `z` \\ ä * ?.jpg"), 7, 9,
                                                       PatternDesign::OfGroup(WallpaperGroup::P4g, 16),
                                                       {16384, 1}) << false;
  QTest::newRow("a name like an option") << Choice(File("-begins-like-an-option.png"), 1, 2,
                                                   PatternDesign::OfMethod(kSquareTurn, FieldCount::Sixteen),
                                                   {320, 320}) << false;
  QTest::newRow("newlines, one at the end") << Choice(File("/tmp/zeile\nzwei\n"), 3, 4,
                                                      PatternDesign::OfGroup(WallpaperGroup::P1), {80, 80}) << true;
  QTest::newRow("escape, tab, C1, % and \\") << Choice(File("/tmp/\x1b[201~\t\xc2\x9b%s\\n 'q'.bmp"), 5, 6,
                                                      PatternDesign::OfGroup(WallpaperGroup::P31m, 3), {999, 555})
                                             << true;
}

void TestRenderCommand::commandGivesTheChoiceBack() {
  QFETCH(ExportChoice, choice);
  QFETCH(bool, fileLine);
  const std::string command = RenderCommand(choice);

  // Nothing a terminal could act on: control characters at most in the
  // line break after "FILE=…".
  const std::size_t lineBreak = command.find('\n');
  QCOMPARE(lineBreak != std::string::npos, fileLine);
  QVERIFY(!fileLine || command.starts_with("FILE=$(printf '"));
  std::string pasted = command;
  if (fileLine) pasted[lineBreak] = ' ';
  QVERIFY2(SafeToPaste(pasted), command.c_str());

  const std::vector<std::string> words = WordsInShell(command);
  QVERIFY2(!words.empty(), command.c_str());
  QCOMPARE(words.back(), CommandOutput(choice.fileType));
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  RenderOptions options;
  try {
    options = ParseRenderArguments(arguments, SampleCatalogue());
  } catch (const UsageError& error) {
    QFAIL((command + ": " + error.what()).c_str());
  }
  QCOMPARE(options.view, RenderView::Pattern);
  QVERIFY2(ChoiceOf(options) == choice, command.c_str());
}

QTEST_GUILESS_MAIN(TestRenderCommand)
#include "render_command_test.moc"
