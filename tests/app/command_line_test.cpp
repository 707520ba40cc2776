// SPDX-License-Identifier: GPL-3.0-or-later
// The window's command line: what it takes from the arguments, and a picture
// named there opened after the usual start, as a drop would open it.
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "raster/drawing.h"
#include "tests/support/fixtures.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/raster_to_qimage.h"
#include "ui/controls/sample_list.h"
#include "ui/window/moform.h"

using namespace mosalith;
using mosalith::testing::FirstMismatch;

// Lets QtTest keep this type in a data column, for addColumn and QFETCH below.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCommandLine : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls init before and cleanup after every test function, and for each data row again,
  // so no row sees another's window or reports.
  void init();
  void cleanup();

  // QtTest pairs a _data function with the test of the same name and runs that test once for each
  // row.
  void readsVersionAndPictureFile_data();
  void readsVersionAndPictureFile();
  void pictureOpensAfterTheFirstSample();
  void brokenOrMissingPictureReportsAsADrop_data();
  void brokenOrMissingPictureReportsAsADrop();

 private:
  // Starts the window and opens the file as the command line would.
  void StartWith(const QString& fileName);

  std::unique_ptr<Tmoform> form_;
  QStringList reports_;
  QTemporaryDir dir_;
};

void TestCommandLine::init() {
  QVERIFY(dir_.isValid());
  reports_.clear();
  form_ = std::make_unique<Tmoform>();
  // Failure texts are collected here, so that a test can count them and read their wording.
  form_->ShowFailure = [this](const QString& text) { reports_ << text; };
}

// The window goes while reports_, which its failure handler writes to, still exists. Left to the
// destructor, form_ would outlive reports_, since members are destroyed in reverse order of
// declaration.
void TestCommandLine::cleanup() { form_.reset(); }

void TestCommandLine::readsVersionAndPictureFile_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("version");
  QTest::addColumn<std::optional<QString>>("file");

  const std::optional<QString> none;
  QTest::newRow("nothing") << QStringList{} << false << none;
  QTest::newRow("a file") << QStringList{"/tmp/foto.jpg"} << false << std::optional<QString>("/tmp/foto.jpg");
  // Only the first argument that is not an option counts; later ones are dropped without an error.
  QTest::newRow("the first of several") << QStringList{"a.jpg", "b.bmp"} << false << std::optional<QString>("a.jpg");
  QTest::newRow("version alone") << QStringList{"--version"} << true << none;
  QTest::newRow("version with a file and options")
      << QStringList{"-reverse", "foto.jpg", "--version"} << true << std::optional<QString>("foto.jpg");
  // A lone - is not a file, -v does not stand for --version, and --style=fusion carries its value
  // within itself.
  QTest::newRow("options ignored") << QStringList{"-reverse", "--help", "-", "-v", "--style=fusion"} << false << none;
  // The word after -style, --platform or -title belongs to that option, with one dash or two, so
  // the file is the seventh argument.
  QTest::newRow("values of Qt's options are no file")
      << QStringList{"-style", "fusion", "--platform", "xcb", "-title", "x", "bild.bmp"} << false
      << std::optional<QString>("bild.bmp");
  // Once -- is passed, even --version is a file name and leaves the version flag false. It comes
  // before -x.jpg, so it is the one taken.
  QTest::newRow("after -- a file may begin with -")
      << QStringList{"--", "--version", "-x.jpg"} << false << std::optional<QString>("--version");
  QTest::newRow("UTF-8 name") << QStringList{"Größe.jpg"} << false << std::optional<QString>("Größe.jpg");
}

void TestCommandLine::readsVersionAndPictureFile() {
  QFETCH(QStringList, args);
  QFETCH(bool, version);
  QFETCH(std::optional<QString>, file);

  // The first entry takes the place of the program's name, so the row's arguments start at index 1
  // as in a real argv.
  std::vector<QByteArray> bytes{"mosalith"};
  for (const QString& arg : args) bytes.push_back(arg.toUtf8());
  std::vector<const char*> argv;
  // These pointers borrow from bytes, which therefore has to be complete before this loop and
  // outlive the call below.
  for (const QByteArray& b : bytes) argv.push_back(b.constData());
  // A C argv ends with a null pointer that argc does not count, hence the size of bytes is passed
  // rather than that of argv.
  argv.push_back(nullptr);

  const CommandLine commandLine = ReadCommandLine(static_cast<int>(bytes.size()), argv.data());
  QCOMPARE(commandLine.version, version);
  QCOMPARE(commandLine.pictureFile, file);
}

void TestCommandLine::StartWith(const QString& fileName) {
  form_->show();  // the usual start: the first sample is loaded here
  QVERIFY(form_->Liste->ItemIndex() >= 0);
  // Width 480 marks the first sample. The tests tell by it whether the source was later replaced
  // or kept.
  QCOMPARE(form_->Image3.Bitmap().Width(), 480);
  OpenPictureOnceStarted(*form_, fileName);
}

void TestCommandLine::pictureOpensAfterTheFirstSample() {
  const RasterImage four = mosalith::testing::FourColours(PixelDepth::Bits24);
  const QString file = dir_.filePath(QStringLiteral("klein.bmp"));
  QVERIFY(CopyOf(four).save(file, "BMP"));

  StartWith(file);
  // Polls while events are processed, so the picture may arrive after StartWith has returned.
  // Width 2 can't be confused with the sample's 480.
  QTRY_COMPARE(form_->Image3.Bitmap().Width(), 2);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  const std::string source = FirstMismatch(form_->Image3.Bitmap(), four);
  QVERIFY2(source.empty(), source.c_str());
  // The view shows it: the picture's bottom-right colour in the view's corner.
  QVERIFY(form_->PBrechts->Backing().PixelAt(479, 359) == four.PixelAt(1, 1));
}

void TestCommandLine::brokenOrMissingPictureReportsAsADrop_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");  // empty: no such file
  QTest::addColumn<QString>("report");    // how the report begins

  QTest::newRow("not a picture") << "text.jpg" << QByteArray("just text") << "JPEG error #";
  QTest::newRow("missing") << "weg.jpg" << QByteArray() << "";
}

void TestCommandLine::brokenOrMissingPictureReportsAsADrop() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, report);
  const QString file = dir_.filePath(name);
  // With no bytes nothing is written, so the path names a file that does not exist in the
  // temporary folder.
  if (!bytes.isEmpty()) {
    // The file is closed when this block ends, so its bytes are on disk before the window opens
    // it.
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }

  StartWith(file);
  // Waits for the report, and also makes sure that there is an entry before reports_[0] is read.
  QTRY_COMPARE(reports_.size(), 1);
  QVERIFY2(reports_[0].startsWith(report), qPrintable(reports_[0]));
  // The report on a missing file has to contain the full path that was asked for.
  if (bytes.isEmpty()) QVERIFY2(reports_[0].contains(file), qPrintable(reports_[0]));
  // The first sample stays: the source is the 480 x 360 picture of the list's entry.
  QCOMPARE(form_->Image3.Bitmap().Width(), 480);
  QCOMPARE(form_->Image3.Bitmap().Height(), 360);
  QVERIFY(form_->isVisible());
}

// Supplies main with an application object. The .moc include has to follow because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestCommandLine)
#include "command_line_test.moc"
