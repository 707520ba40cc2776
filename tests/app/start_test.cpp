// The program's start-up: what it reads ahead is what the window would have
// loaded itself, failures come back to the main thread, and no read-ahead
// keeps the program from ending. The program's icon.
#include <QtTest>

#include <QIcon>
#include <string>

#include "app/read_ahead.h"
#include "app/toolkit_start.h"
#include "pattern/original_view.h"
#include "pictures/picture_sources.h"
#include "raster/picture_holder.h"
#include "tests/support/fixtures.h"

using namespace mosalith;
using mosalith::testing::FirstMismatch;

class TestStart : public QObject {
  Q_OBJECT

 private slots:
  void sampleReadAheadIsTheSampleLoaded();
  void sampleReadAheadFailsAsTheLoad();
  void fontReadAheadEndsWhateverStartUpReached();
  void programIconIsItsPicture();
};

void TestStart::sampleReadAheadIsTheSampleLoaded() {
  const std::string name = SampleResourceName(SampleCatalogue()[5]);
  PictureHolder loaded(0, 0);
  LoadSampleJpeg(name, loaded);
  QVERIFY(!loaded.Bitmap().Empty());
  SampleReadAhead ahead;
  const PreparedSample sample = ahead.Start(name)();
  std::string mismatch = FirstMismatch(sample.picture, loaded.Bitmap());
  QVERIFY2(mismatch.empty(), mismatch.c_str());
  mismatch = FirstMismatch(sample.stretched, StretchToView(loaded.Bitmap()));
  QVERIFY2(mismatch.empty(), mismatch.c_str());

  // Only one sample is read ahead; another is prepared when it is taken.
  const std::string other = SampleResourceName(SampleCatalogue()[2]);
  PictureHolder otherLoaded(0, 0);
  LoadSampleJpeg(other, otherLoaded);
  mismatch = FirstMismatch(ahead.Start(other)().picture, otherLoaded.Bitmap());
  QVERIFY2(mismatch.empty(), mismatch.c_str());
}

void TestStart::sampleReadAheadFailsAsTheLoad() {
  std::string loadFailure;
  PictureHolder holder(0, 0);
  try {
    LoadSampleJpeg("puz0", holder);
  } catch (const PictureError& failure) {
    loadFailure = failure.what();
  }
  QVERIFY(!loadFailure.empty());
  SampleReadAhead ahead;
  const auto take = ahead.Start("puz0");
  try {
    take();
    QFAIL("a missing sample must fail");
  } catch (const PictureError& failure) {
    QCOMPARE(QString::fromStdString(failure.what()), QString::fromStdString(loadFailure));
  }
}

void TestStart::fontReadAheadEndsWhateverStartUpReached() {
  // Each ends without hanging: the thread must not wait for a step that
  // never comes.
  { FontReadAhead fonts; }
  {
    FontReadAhead fonts;
    fonts.BeforeTheWindow();
  }
  {
    FontReadAhead fonts;
    fonts.ApplicationMade();
    fonts.BeforeTheWindow();
    fonts.Finish();
    fonts.Finish();
  }
  {
    FontReadAhead fonts;
    fonts.Finish();
  }
}

void TestStart::programIconIsItsPicture() {
  // Read by name, as Qt's icons read files, for comparison.
  const QIcon byName(QStringLiteral(":/mosalith/mosalith.png"));
  const QIcon icon = ProgramIcon();
  QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(128, 128)});
  const QImage picture = icon.pixmap(128, 128).toImage();
  QVERIFY(!picture.isNull());
  QCOMPARE(picture, byName.pixmap(128, 128).toImage());
}

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TestStart test;
  return QTest::qExec(&test, argc, argv);
}

#include "start_test.moc"
