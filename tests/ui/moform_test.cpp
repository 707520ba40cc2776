// SPDX-License-Identifier: GPL-3.0-or-later
// The window driven headless: layout, start-up state, the drag, the radio
// groups, the list, the open-picture dialog and the failure report. Mouse
// events go through the window system's path, so the view's hold on the
// mouse is Qt's real one.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QFileDialog>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeView>
#include <functional>
#include <memory>
#include <new>

#include "pattern/compose.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_sources.h"
#include "raster/drawing.h"
#include "raster/picture_orientation.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"
#include "ui/controls/raster_to_qimage.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/panel.h"
#include "ui/controls/radio_group.h"
#include "ui/controls/sample_list.h"
#include "ui/dialogs/picture_dialog.h"
#include "ui/window/moform.h"
#include "ui/window/moform_probe.h"

using namespace mosalith;
using mosalith::testing::FirstMismatch;

namespace {

// A graphic that is not a raster image: a holder that keeps one refuses to
// be drawn on, which makes the composer fail.
class StrangeGraphic : public ForeignGraphic {
 public:
  std::string KindName() const override { return "strange"; }
};

// What the original view must show, computed pixel by pixel: the source
// sampled under each pixel's centre into 480 x 360, then the red 81 x 81
// outline at the cut-out.
std::string ViewMismatch(const RasterImage& shown, const RasterImage& source, int cutX, int cutY) {
  return FirstMismatch(shown, 480, 360, [&](int x, int y) {
    const bool column = (x == cutX || x == cutX + 80) && y >= cutY && y <= cutY + 80;
    const bool row = (y == cutY || y == cutY + 80) && x >= cutX && x <= cutX + 80;
    if (column || row) return clRed;
    if (source.Empty()) return clWhite;
    return source.PixelAt((2 * x + 1) * source.Width() / 960, (2 * y + 1) * source.Height() / 720);
  });
}

RasterImage LoadedSample(const QString& entry) {
  PictureHolder holder(480, 360);
  LoadSampleJpeg(SampleResourceName(entry.toStdString()), holder);
  RasterImage copy;
  AssignImage(copy, holder.Bitmap());
  return copy;
}

// The pattern the window should show for its source, cut-out, method and size.
RasterImage ExpectedPattern(Tmoform& form) {
  PictureHolder tile(80, 80), rosette(160, 160);
  return ComposePattern({.source = form.Image3.Bitmap(),
                         .cutX = probe::CutOut().x(),
                         .cutY = probe::CutOut().y(),
                         .design = form.DesignShown(),
                         .viewWidth = form.PBlinks->width(),
                         .viewHeight = form.PBlinks->height(),
                         .tileHolder = tile,
                         .rosetteHolder = rosette});
}

// Writes the sample photograph "Felsendom" to a JPEG file.
bool WriteSampleFile(const QString& fileName) {
  const auto jpeg = FindResource("Jpeg", "puz62");
  QFile file(fileName);
  const auto size = static_cast<qint64>(jpeg.size());
  return file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(jpeg.data()), size) == size;
}

RasterImage CopyOfImage(const RasterImage& image) {
  RasterImage copy;
  AssignImage(copy, image);
  return copy;
}

// Picks a file in the open dialog as a user does: the file type, then the
// name typed into the name field, then Open.
void ChooseFile(QWidget* modal, const QString& fileName, int filterIndex = 0) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  QVERIFY(dialog);
  if (filterIndex > 0) dialog->selectNameFilter(dialog->nameFilters().value(filterIndex - 1));
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(name);
  name->setText(fileName);
  static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept, as its Open button
}

// Counts the paint events a widget receives.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
  int value = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++value;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

class TestMoform : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void layout_data();
  void layout();
  void captionBandHidesElevenRowsAt36Fields();
  void startUpState();
  void designShownFollowsBothGroups_data();
  void designShownFollowsBothGroups();
  void focusOrder();
  void drag_data();
  void drag();
  void dragToTheCornerShowsTheClippedFrame();
  void radioGroupsRedrawOnlyOnAnotherOption();
  void radioGroupKeys_data();
  void radioGroupKeys();
  void listLoadsEverySamplePassedOver();
  void listClick_data();
  void listClick();
  void listKeysKeepOneSelection_data();
  void listKeysKeepOneSelection();
  void panelBevel();
  void radioCirclesBelowTheFrameLine();
  void pointerOverTheView_data();
  void pointerOverTheView();
  void pointerWhileHolding();
  void formActivateRunsOnce();
  void patternViewPaintedOncePerPass();
  void failureReport();
  void failureDuringHoldEndsIt();
  void failingLoadKeepsBothViews();
  void dialogKeepsFileTypeAndName();
  void dialogOpensWithTheLastConfirmedName();
  void eachFileTypeWithEachKindOfFile_data();
  void eachFileTypeWithEachKindOfFile();
  void previewPane();
  void previewGoesByTheNameAlone();
  void previewShowsPhotosUpright();
  void sampleListShowsItsFocusMark();
  void previewFollowsATypedPath();
  void fullSizeViewFitsTheScreen();

 private:
  void Show();
  // Compares the window's pixels on the screen under a paint box with its
  // backing image.
  void VerifyOnScreen(PaintBox* box);
  // Runs `inside` on the next modal dialog, once it is open.
  void WhenModal(std::function<void(QWidget*)> inside);

  std::unique_ptr<Tmoform> form_;
  QStringList reports_;
  QTemporaryDir dir_;
};

void TestMoform::init() {
  reports_.clear();
  form_ = std::make_unique<Tmoform>();
  form_->ShowFailure = [this](const QString& text) { reports_ << text; };
  Show();
}

void TestMoform::cleanup() { form_.reset(); }

void TestMoform::Show() {
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestMoform::VerifyOnScreen(PaintBox* box) {
  QCoreApplication::processEvents();
  const QImage screen = form_->screen()->grabWindow(form_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint origin = box->mapTo(form_.get(), QPoint(0, 0));
  const RasterImage& backing = box->Backing();
  const std::string mismatch = FirstMismatch(backing, box->width(), box->height(), [&](int x, int y) {
    const QRgb c = screen.pixel(origin.x() + x, origin.y() + y);
    return Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
               static_cast<std::uint8_t>(qBlue(c))};
  });
  QVERIFY2(mismatch.empty(), (box->objectName().toStdString() + " " + mismatch).c_str());
}

void TestMoform::WhenModal(std::function<void(QWidget*)> inside) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [inside, poll] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      inside(modal);
      *poll = nullptr;  // breaks the cycle
      return;
    }
    QTimer::singleShot(10, *poll);
  };
  QTimer::singleShot(0, *poll);
}

void TestMoform::layout_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("fields");
  QTest::addColumn<QRect>("geometry");  // in the parent

  const struct {
    const char* name;
    QRect geometry;
  } both[] = {
      {"Panel6", {0, 0, 1029, 652}},  {"mosalith", {0, 0, 1029, 652}}, {"Panel1", {0, 539, 1029, 113}},
      {"Panel2", {0, 0, 1029, 539}},  {"Panel3", {509, 0, 520, 539}},  {"Panel7", {0, 0, 520, 40}},
      {"PBrechts", {20, 89, 480, 360}}, {"Panel4", {0, 0, 509, 539}},  {"Panel5", {0, 0, 509, 40}},
      {"Button1", {24, 40, 154, 25}}, {"Liste", {192, 16, 201, 74}},   {"auswahl1", {400, 16, 353, 73}},
      {"auswahl2", {768, 16, 193, 41}},
  };
  for (int fields : {16, 36}) {
    for (const auto& row : both) {
      QTest::addRow("%s at %d", row.name, fields) << row.name << fields << row.geometry;
    }
  }
  QTest::addRow("PBlinks at 16") << "PBlinks" << 16 << QRect(94, 109, 320, 320);
  QTest::addRow("PBlinks at 36") << "PBlinks" << 36 << QRect(14, 29, 480, 480);
}

void TestMoform::layout() {
  QFETCH(QString, name);
  QFETCH(int, fields);
  QFETCH(QRect, geometry);
  QCOMPARE(form_->size(), QSize(1029, 652));
  if (fields == 36) {
    QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);
    QCOMPARE(form_->auswahl2->ItemIndex(), 1);
  }
  auto* widget = form_->findChild<QWidget*>(name);
  QVERIFY(widget);
  QCOMPARE(widget->geometry(), geometry);
  if (fields == 36) {
    // ... and back: the pattern view returns to its 16-field place.
    QTest::mouseClick(form_->auswahl2->Button(0), Qt::LeftButton);
    QCOMPARE(form_->PBlinks->geometry(), QRect(94, 109, 320, 320));
  }
}

void TestMoform::captionBandHidesElevenRowsAt36Fields() {
  QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);
  QCoreApplication::processEvents();
  const QImage screen = form_->screen()->grabWindow(form_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint origin = form_->PBlinks->mapTo(form_.get(), QPoint(0, 0));
  const RasterImage& pattern = form_->PBlinks->Backing();
  QCOMPARE(pattern.Width(), 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 480; ++x) {
      const QRgb c = screen.pixel(origin.x() + x, origin.y() + y);
      const Rgb shown{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                      static_cast<std::uint8_t>(qBlue(c))};
      // Rows 0 to 10 lie under the white caption band, below its text.
      const Rgb want = y < 11 ? clWhite : pattern.PixelAt(x, y);
      if (!(shown == want)) {
        QFAIL(qPrintable(QStringLiteral("(%1, %2): got %3 want %4")
                             .arg(x)
                             .arg(y)
                             .arg(QString::fromStdString(mosalith::testing::ToString(shown)),
                                  QString::fromStdString(mosalith::testing::ToString(want)))));
      }
    }
  }
}

void TestMoform::designShownFollowsBothGroups_data() {
  QTest::addColumn<int>("method");
  QTest::addColumn<int>("size");
  QTest::addColumn<bool>("thirtySix");
  QTest::newRow("method 0, 16 fields") << 0 << 0 << false;
  QTest::newRow("method 5, 36 fields") << 5 << 1 << true;
  QTest::newRow("no size chosen: 16 fields") << 3 << -1 << false;
  QTest::newRow("no method chosen") << -1 << 1 << true;
}

void TestMoform::designShownFollowsBothGroups() {
  QFETCH(int, method);
  QFETCH(int, size);
  QFETCH(bool, thirtySix);
  form_->auswahl1->SetItemIndex(method);
  form_->auswahl2->SetItemIndex(size);
  QVERIFY(form_->DesignShown() ==
          PatternDesign::OfMethod(method, thirtySix ? FieldCount::ThirtySix : FieldCount::Sixteen));
}

void TestMoform::startUpState() {
  const int index = form_->Liste->ItemIndex();
  QVERIFY(index >= 0 && index < 14);
  QCOMPARE(form_->Liste->count(), 14);
  QCOMPARE(form_->auswahl1->ItemIndex(), 3);
  QCOMPARE(form_->auswahl2->ItemIndex(), 0);
  QCOMPARE(probe::CutOut(), QPoint(0, 0));
  QCOMPARE(probe::Holding(), false);
  QCOMPARE(form_->windowTitle(), QStringLiteral("Mosalith"));
  QCOMPARE(form_->Liste->item(0)->text(), QStringLiteral("Adam-Ries-Museum\t93"));

  // The selected sample is the source picture, and both views show it.
  const RasterImage sample = LoadedSample(form_->Liste->Entry(index));
  const std::string source = FirstMismatch(form_->Image3.Bitmap(), sample);
  QVERIFY2(source.empty(), source.c_str());
  const std::string view = ViewMismatch(form_->PBrechts->Backing(), sample, 0, 0);
  QVERIFY2(view.empty(), view.c_str());

  // The pattern: method 3 at 16 fields puts the cut-out itself at (80, 80).
  const RasterImage& pattern = form_->PBlinks->Backing();
  const std::string cell = FirstMismatch(pattern, 320, 320, [&](int x, int y) {
    const int cx = (x % 160 + 80) % 160, cy = (y % 160 + 80) % 160;  // cell offsets from the block's start
    if (cx < 80 && cy < 80) return sample.PixelAt(cx, cy);
    return pattern.PixelAt(x, y);
  });
  QVERIFY2(cell.empty(), cell.c_str());
  PictureHolder tile(80, 80), rosette(160, 160);
  const RasterImage expected = ComposePattern({.source = sample, .tileHolder = tile, .rosetteHolder = rosette});
  const std::string whole = FirstMismatch(pattern, expected);
  QVERIFY2(whole.empty(), whole.c_str());

  VerifyOnScreen(form_->PBrechts);
  VerifyOnScreen(form_->PBlinks);
}

void TestMoform::focusOrder() {
  QList<QWidget*> owners;
  QWidget* widget = form_->Liste;
  do {
    if (widget->window() == form_.get() && widget->isVisibleTo(form_.get()) && (widget->focusPolicy() & Qt::TabFocus)) {
      QWidget* owner = qobject_cast<QRadioButton*>(widget) ? widget->parentWidget() : widget;
      if (owners.isEmpty() || owners.last() != owner) owners << owner;
    }
    widget = widget->nextInFocusChain();
  } while (widget != form_->Liste);
  const QList<QWidget*> expected{form_->Liste, form_->auswahl1, form_->auswahl2, form_->Button1};
  QCOMPARE(owners, expected);
  QCOMPARE(form_->focusWidget(), form_->Liste);
}

void TestMoform::drag_data() {
  // Every row starts with the cut-out at (100, 100) and no hold. The script:
  // "p X Y B" press, "r X Y B" release (B one of L, R, M), "m X Y" move; X
  // and Y in view pixels.
  QTest::addColumn<QString>("script");
  QTest::addColumn<QPoint>("cut");
  QTest::addColumn<bool>("holding");
  QTest::addColumn<QPoint>("grab");
  QTest::addColumn<int>("redraws");

  QTest::newRow("left line takes no hold") << "p 100 140 L; m 150 150" << QPoint(100, 100) << false << QPoint(0, 0) << 0;
  QTest::newRow("top line takes no hold") << "p 140 100 L; m 150 150" << QPoint(100, 100) << false << QPoint(0, 0) << 0;
  QTest::newRow("right line takes hold") << "p 180 140 L; m 200 150" << QPoint(120, 110) << true << QPoint(80, 40) << 1;
  QTest::newRow("bottom line takes hold") << "p 140 180 L; m 150 200" << QPoint(110, 120) << true << QPoint(40, 80) << 1;
  QTest::newRow("one past the right line") << "p 181 140 L; m 200 150" << QPoint(100, 100) << false << QPoint(0, 0) << 0;
  QTest::newRow("first pixel then clamp") << "p 101 101 L; m 0 1" << QPoint(0, 0) << true << QPoint(1, 1) << 1;
  QTest::newRow("past left and top") << "p 140 140 L; m -500 -400" << QPoint(0, 0) << true << QPoint(40, 40) << 1;
  QTest::newRow("past right and bottom") << "p 140 140 L; m 900 700" << QPoint(400, 280) << true << QPoint(40, 40) << 1;
  QTest::newRow("clamped moves still redraw") << "p 140 140 L; m 900 700; m 950 750; m 960 760" << QPoint(400, 280)
                                              << true << QPoint(40, 40) << 3;
  QTest::newRow("outside the window, mixed") << "p 140 140 L; m -600 900" << QPoint(0, 280) << true << QPoint(40, 40) << 1;
  QTest::newRow("press and release redraw nothing") << "p 140 140 L; r 140 140 L" << QPoint(100, 100) << false
                                                    << QPoint(40, 40) << 0;
  QTest::newRow("press outside moves nothing") << "p 300 300 L; m 310 310; r 310 310 L" << QPoint(100, 100) << false
                                               << QPoint(0, 0) << 0;
  QTest::newRow("right button drags too") << "p 140 140 R; m 150 160" << QPoint(110, 120) << true << QPoint(40, 40) << 1;
  QTest::newRow("middle button drags too") << "p 140 140 M; m 130 120" << QPoint(90, 80) << true << QPoint(40, 40) << 1;
  // A second button is pressed where the pointer is.
  QTest::newRow("right release during left hold") << "p 140 140 L; p 140 140 R; r 140 140 R; m 200 200"
                                                  << QPoint(100, 100) << false << QPoint(40, 40) << 0;
  QTest::newRow("press outside during hold keeps it") << "p 140 140 L; m 900 140; p 900 140 R; m 880 150"
                                                      << QPoint(400, 110) << true << QPoint(40, 40) << 2;
  QTest::newRow("new hold from the current frame") << "p 140 140 L; m 900 700; m 470 350; p 470 350 R; m 460 340"
                                                   << QPoint(390, 270) << true << QPoint(70, 70) << 3;
  QTest::newRow("release ends, later moves do nothing") << "p 140 140 L; m 150 150; r 150 150 L; m 10 10"
                                                        << QPoint(110, 110) << false << QPoint(40, 40) << 1;
}

void TestMoform::drag() {
  QFETCH(QString, script);
  QFETCH(QPoint, cut);
  QFETCH(bool, holding);
  QFETCH(QPoint, grab);
  QFETCH(int, redraws);

  probe::SetCutOut(QPoint(100, 100));
  PaintBox* view = form_->PBrechts;
  const int before = view->RedrawCount();
  const int patternBefore = form_->PBlinks->RedrawCount();
  for (const QString& step : script.split(';', Qt::SkipEmptyParts)) {
    const QStringList part = step.trimmed().split(' ');
    const QPoint at(part[1].toInt(), part[2].toInt());
    const QPoint inWindow = view->mapTo(form_.get(), at);
    if (inWindow.x() >= form_->width() || inWindow.y() >= form_->height()) {
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside target window"));
    }
    const Qt::MouseButton button = part.value(3) == "R"   ? Qt::RightButton
                                   : part.value(3) == "M" ? Qt::MiddleButton
                                                          : Qt::LeftButton;
    if (part[0] == "p") QTest::mousePress(view, button, {}, at);
    if (part[0] == "r") QTest::mouseRelease(view, button, {}, at);
    if (part[0] == "m") QTest::mouseMove(view, at);
  }
  QCOMPARE(probe::CutOut(), cut);
  QCOMPARE(probe::Holding(), holding);
  QCOMPARE(probe::Grab(), grab);
  QCOMPARE(view->RedrawCount() - before, redraws);
  QCOMPARE(form_->PBlinks->RedrawCount() - patternBefore, redraws);
  // Let every held button go, so the next row starts with none.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    if (QGuiApplication::mouseButtons() & button) QTest::mouseRelease(view, button, {}, QPoint(1, 1));
  }
}

void TestMoform::dragToTheCornerShowsTheClippedFrame() {
  QTest::mousePress(form_->PBrechts, Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseMove(form_->PBrechts, QPoint(470, 350));
  QTest::mouseMove(form_->PBrechts, QPoint(479, 359));
  QTest::mouseRelease(form_->PBrechts, Qt::LeftButton, {}, QPoint(479, 359));
  QCOMPARE(probe::CutOut(), QPoint(400, 280));
  // The frame's right and bottom lines fall on column 480 and row 360,
  // outside the view; the hit area then ends at the view's last pixel.
  const RasterImage sample = LoadedSample(form_->Liste->Entry(form_->Liste->ItemIndex()));
  const std::string view = ViewMismatch(form_->PBrechts->Backing(), sample, 400, 280);
  QVERIFY2(view.empty(), view.c_str());
  QVERIFY(form_->PBrechts->Backing().PixelAt(479, 359) == sample.PixelAt(479, 359));
  PictureHolder tile(80, 80), rosette(160, 160);
  const RasterImage expected =
      ComposePattern({.source = sample, .cutX = 400, .cutY = 280, .tileHolder = tile, .rosetteHolder = rosette});
  const std::string pattern = FirstMismatch(form_->PBlinks->Backing(), expected);
  QVERIFY2(pattern.empty(), pattern.c_str());
  VerifyOnScreen(form_->PBrechts);
  VerifyOnScreen(form_->PBlinks);
  QTest::mousePress(form_->PBrechts, Qt::LeftButton, {}, QPoint(479, 359));
  QVERIFY(probe::Holding());
  QTest::mouseRelease(form_->PBrechts, Qt::LeftButton, {}, QPoint(479, 359));
}

void TestMoform::radioGroupsRedrawOnlyOnAnotherOption() {
  PaintBox* view = form_->PBrechts;
  int before = view->RedrawCount();
  QTest::mouseClick(form_->auswahl1->Button(3), Qt::LeftButton);
  QTest::mouseClick(form_->auswahl2->Button(0), Qt::LeftButton);
  QCOMPARE(view->RedrawCount(), before);
  QCOMPARE(form_->auswahl1->ItemIndex(), 3);

  QTest::mouseClick(form_->auswahl1->Button(0), Qt::LeftButton);
  QCOMPARE(form_->auswahl1->ItemIndex(), 0);
  QCOMPARE(view->RedrawCount(), before + 1);

  // The arrow keys pick the next option like a click.
  form_->auswahl1->Button(0)->setFocus();
  before = view->RedrawCount();
  QTest::keyClick(form_->auswahl1->Button(0), Qt::Key_Down);
  QCOMPARE(form_->auswahl1->ItemIndex(), 1);
  QCOMPARE(view->RedrawCount(), before + 1);

  // Setting an option from the program raises nothing.
  before = view->RedrawCount();
  form_->auswahl1->SetItemIndex(5);
  QCOMPARE(view->RedrawCount(), before);
}

void TestMoform::radioGroupKeys_data() {
  QTest::addColumn<int>("group");  // 1 the method, 2 the size
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("expected");

  QTest::newRow("method, Down") << 1 << 3 << int(Qt::Key_Down) << 4;
  QTest::newRow("method, Right") << 1 << 3 << int(Qt::Key_Right) << 4;
  QTest::newRow("method, Up") << 1 << 3 << int(Qt::Key_Up) << 2;
  QTest::newRow("method, Left") << 1 << 3 << int(Qt::Key_Left) << 2;
  QTest::newRow("method, Down past the last") << 1 << 5 << int(Qt::Key_Down) << 0;
  QTest::newRow("method, Up past the first") << 1 << 0 << int(Qt::Key_Up) << 5;
  QTest::newRow("method, Space on the checked") << 1 << 3 << int(Qt::Key_Space) << 3;
  QTest::newRow("size, Right") << 2 << 0 << int(Qt::Key_Right) << 1;
  QTest::newRow("size, Down") << 2 << 0 << int(Qt::Key_Down) << 1;
  QTest::newRow("size, Left past the first") << 2 << 0 << int(Qt::Key_Left) << 1;
  QTest::newRow("size, Up") << 2 << 1 << int(Qt::Key_Up) << 0;
  QTest::newRow("size, Space on the checked") << 2 << 1 << int(Qt::Key_Space) << 1;
}

void TestMoform::radioGroupKeys() {
  QFETCH(int, group);
  QFETCH(int, start);
  QFETCH(int, key);
  QFETCH(int, expected);

  RadioGroup* radio = group == 1 ? form_->auswahl1 : form_->auswahl2;
  radio->SetItemIndex(start);
  if (group == 2) form_->auswahl2Click(nullptr);  // the view at the size set
  // Tab from the list enters each group on its checked option.
  form_->Liste->setFocus();
  for (int i = 0; i < group; ++i) QTest::keyClick(form_->focusWidget(), Qt::Key_Tab);
  QCOMPARE(form_->focusWidget(), radio->Button(start));

  const int redraws = form_->PBrechts->RedrawCount();
  QTest::keyClick(radio->Button(start), Qt::Key(key));
  QCOMPARE(radio->ItemIndex(), expected);
  QVERIFY(radio->Button(expected)->isChecked());
  QCOMPARE(form_->focusWidget(), radio->Button(expected));
  // The group's handler, once per change, as for a click.
  QCOMPARE(form_->PBrechts->RedrawCount() - redraws, expected == start ? 0 : 1);
  if (group == 2) QCOMPARE(form_->PBlinks->width(), expected == 1 ? 480 : 320);
  const std::string pattern = FirstMismatch(form_->PBlinks->Backing(), ExpectedPattern(*form_));
  QVERIFY2(pattern.empty(), pattern.c_str());

  // Tab leaves the group: the next stop is the next control, not an option.
  QTest::keyClick(form_->focusWidget(), Qt::Key_Tab);
  QCOMPARE(form_->focusWidget(), group == 1 ? static_cast<QWidget*>(form_->auswahl2->Button(form_->auswahl2->ItemIndex()))
                                            : static_cast<QWidget*>(form_->Button1));
}

void TestMoform::listLoadsEverySamplePassedOver() {
  form_->Liste->SetItemIndex(0);  // the program's own selection loads nothing
  const int start = form_->PBrechts->RedrawCount();
  QCOMPARE(form_->Liste->ItemIndex(), 0);
  form_->Liste->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(form_->Liste, Qt::Key_Down);
  QCOMPARE(form_->Liste->ItemIndex(), 3);
  QCOMPARE(form_->PBrechts->RedrawCount(), start + 3);
  const std::string burg = FirstMismatch(form_->Image3.Bitmap(), LoadedSample(QStringLiteral("Burg Kriebstein\t91")));
  QVERIFY2(burg.empty(), burg.c_str());

  const QRect row = form_->Liste->visualItemRect(form_->Liste->item(1));
  QTest::mouseClick(form_->Liste->viewport(), Qt::LeftButton, {}, row.center());
  QCOMPARE(form_->Liste->ItemIndex(), 1);
  QCOMPARE(form_->PBrechts->RedrawCount(), start + 4);
  const std::string azure = FirstMismatch(form_->Image3.Bitmap(), LoadedSample(QStringLiteral("Azure-Window\t75")));
  QVERIFY2(azure.empty(), azure.c_str());
}

void TestMoform::listClick_data() {
  // The list starts with entry 2 selected and another picture loaded; the
  // click goes to the entry named, with the keys held.
  QTest::addColumn<int>("entry");
  QTest::addColumn<Qt::KeyboardModifiers>("keys");

  QTest::newRow("re-click on the selected entry") << 2 << Qt::KeyboardModifiers();
  QTest::newRow("ctrl+click on the selected entry") << 2 << Qt::KeyboardModifiers(Qt::ControlModifier);
  QTest::newRow("ctrl+click on another entry") << 3 << Qt::KeyboardModifiers(Qt::ControlModifier);
  QTest::newRow("shift+click on the selected entry") << 2 << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestMoform::listClick() {
  QFETCH(int, entry);
  QFETCH(Qt::KeyboardModifiers, keys);

  SampleList* list = form_->Liste;
  list->SetItemIndex(2);
  LoadSampleJpeg(SampleResourceName("Taj Mahal\t37"), form_->Image3);  // as if a file had been loaded
  const int redraws = form_->PBrechts->RedrawCount();
  const QPoint at = list->visualItemRect(list->item(entry)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, at);
  QCOMPARE(list->ItemIndex(), entry);
  QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(entry)});
  QCOMPARE(form_->PBrechts->RedrawCount() - redraws, 1);
  const std::string source = FirstMismatch(form_->Image3.Bitmap(), LoadedSample(list->Entry(entry)));
  QVERIFY2(source.empty(), source.c_str());
  VerifyOnScreen(form_->PBrechts);
}

void TestMoform::listKeysKeepOneSelection_data() {
  // The list starts with entry 2 selected; the key goes to it with the keys held.
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("keys");
  QTest::addColumn<int>("after");
  QTest::addColumn<int>("loads");

  const Qt::KeyboardModifiers ctrl(Qt::ControlModifier), none;
  QTest::newRow("ctrl+space") << int(Qt::Key_Space) << ctrl << 2 << 0;
  QTest::newRow("space") << int(Qt::Key_Space) << none << 2 << 0;
  QTest::newRow("shift+down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 3 << 1;
  QTest::newRow("ctrl+home") << int(Qt::Key_Home) << ctrl << 0 << 1;
}

void TestMoform::listKeysKeepOneSelection() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, keys);
  QFETCH(int, after);
  QFETCH(int, loads);

  SampleList* list = form_->Liste;
  list->SetItemIndex(2);
  list->setFocus();
  const int redraws = form_->PBrechts->RedrawCount();
  QTest::keyClick(list, Qt::Key(key), keys);
  QCOMPARE(list->ItemIndex(), after);
  QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(after)});
  QCOMPARE(form_->PBrechts->RedrawCount() - redraws, loads);
  if (loads > 0) {
    const std::string source = FirstMismatch(form_->Image3.Bitmap(), LoadedSample(list->Entry(after)));
    QVERIFY2(source.empty(), source.c_str());
  }
}

void TestMoform::panelBevel() {
  // Light on the first row and column, shadow on the last row and column,
  // corners included; the panel's colour just inside.
  QCoreApplication::processEvents();
  const QImage screen = form_->screen()->grabWindow(form_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QRect panel = form_->Panel1->geometry().translated(form_->Panel1->parentWidget()->mapTo(form_.get(), QPoint()));
  QCOMPARE(panel, QRect(0, 539, 1029, 113));
  const QRgb light = qRgb(255, 255, 255), shadow = qRgb(160, 160, 160), face = qRgb(240, 240, 240);
  auto at = [&](int x, int y) { return screen.pixel(panel.left() + x, panel.top() + y); };
  const int right = panel.width() - 1, bottom = panel.height() - 1;
  for (int x = 0; x <= right; ++x) {
    QCOMPARE(at(x, 0), x == right ? shadow : light);
    QCOMPARE(at(x, bottom), shadow);
    if (x > 0 && x < right) QCOMPARE(at(x, bottom - 1), face);
  }
  for (int y = 0; y <= bottom; ++y) {
    QCOMPARE(at(0, y), y == bottom ? shadow : light);
    QCOMPARE(at(right, y), shadow);
    if (y > 0 && y < bottom) QCOMPARE(at(right - 1, y), face);
  }
}

void TestMoform::radioCirclesBelowTheFrameLine() {
  QCoreApplication::processEvents();
  const QImage screen = form_->screen()->grabWindow(form_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  for (RadioGroup* group : {form_->auswahl1, form_->auswahl2}) {
    const QPoint origin = group->mapTo(form_.get(), QPoint());
    auto grey = [&](int x, int y) { return qGray(screen.pixel(origin.x() + x, origin.y() + y)); };
    // The frame's top line is the darkest row below the caption, left of
    // the circles and right of the frame's rounded corner.
    const int inside = 6, below = group->fontMetrics().height();
    int line = below;
    for (int y = below; y < group->height() / 2; ++y) {
      if (grey(inside, y) < grey(inside, line)) line = y;
    }
    QVERIFY2(grey(inside, line) < grey(inside, below - 1), qPrintable(group->title()));
    QCOMPARE(group->FrameLineTop(), line);
    // The circles of the first row begin below it: down their middle, the
    // rows from the caption to the line look as beside them, and the circle
    // shows below the line.
    for (int column = 0; column < 2; ++column) {
      QRadioButton* button = group->Button(column * (group->Count() / 2));
      QCOMPARE(button->y(), group->Button(0)->y());
      QStyleOptionButton option;
      option.initFrom(button);
      const QRect indicator =
          button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).translated(button->pos());
      const int middle = indicator.center().x();
      for (int y = below; y <= line; ++y) {
        QVERIFY2(grey(middle, y) == grey(inside, y),
                 qPrintable(QStringLiteral("%1: circle on row %2, frame line on row %3").arg(button->text()).arg(y).arg(line)));
      }
      bool shown = false;
      for (int y = line + 1; y <= indicator.bottom(); ++y) shown = shown || grey(middle, y) != grey(inside, y);
      QVERIFY2(shown, qPrintable(button->text()));
    }
  }
}

void TestMoform::pointerOverTheView_data() {
  // The cut-out at (100, 100): the hit area is columns and rows 101 to 180.
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<Qt::CursorShape>("shape");

  QTest::newRow("frame's left line") << QPoint(100, 140) << Qt::ArrowCursor;
  QTest::newRow("first column of the hit area") << QPoint(101, 140) << Qt::OpenHandCursor;
  QTest::newRow("frame's right line") << QPoint(180, 140) << Qt::OpenHandCursor;
  QTest::newRow("right of the frame") << QPoint(181, 140) << Qt::ArrowCursor;
  QTest::newRow("frame's top line") << QPoint(140, 100) << Qt::ArrowCursor;
  QTest::newRow("first row of the hit area") << QPoint(140, 101) << Qt::OpenHandCursor;
  QTest::newRow("frame's bottom line") << QPoint(140, 180) << Qt::OpenHandCursor;
  QTest::newRow("below the frame") << QPoint(140, 181) << Qt::ArrowCursor;
  QTest::newRow("hit area's corner") << QPoint(180, 180) << Qt::OpenHandCursor;
  QTest::newRow("frame's corner") << QPoint(100, 100) << Qt::ArrowCursor;
  QTest::newRow("far away") << QPoint(400, 300) << Qt::ArrowCursor;
}

void TestMoform::pointerOverTheView() {
  QFETCH(QPoint, at);
  QFETCH(Qt::CursorShape, shape);
  probe::SetCutOut(QPoint(100, 100));
  const int redraws = form_->PBrechts->RedrawCount();
  QTest::mouseMove(form_->PBrechts, QPoint(300, 20));
  QTest::mouseMove(form_->PBrechts, at);
  QCOMPARE(form_->PBrechts->cursor().shape(), shape);
  // Only the pointer changed.
  QCOMPARE(form_->PBrechts->RedrawCount(), redraws);
  QCOMPARE(probe::CutOut(), QPoint(100, 100));
  QCOMPARE(probe::Holding(), false);
}

void TestMoform::pointerWhileHolding() {
  PaintBox* view = form_->PBrechts;
  probe::SetCutOut(QPoint(100, 100));
  QTest::mouseMove(view, QPoint(140, 140));
  QCOMPARE(view->cursor().shape(), Qt::OpenHandCursor);
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(140, 140));
  QCOMPARE(view->cursor().shape(), Qt::ClosedHandCursor);
  QTest::mouseMove(view, QPoint(150, 130));
  QCOMPARE(view->cursor().shape(), Qt::ClosedHandCursor);
  // Clamped at the view's edge the pointer leaves the hit area; the hand stays closed.
  QTest::mouseMove(view, QPoint(0, 1));
  QCOMPARE(probe::CutOut(), QPoint(0, 0));
  QCOMPARE(view->cursor().shape(), Qt::ClosedHandCursor);
  // A second press outside the hit area keeps the hold, and the hand.
  QTest::mousePress(view, Qt::RightButton, {}, QPoint(0, 1));
  QVERIFY(probe::Holding());
  QCOMPARE(view->cursor().shape(), Qt::ClosedHandCursor);
  // Any release ends the hold: the pointer then shows what lies under it.
  QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(0, 1));
  QVERIFY(!probe::Holding());
  QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(0, 1));
  QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(1, 1));
  QCOMPARE(view->cursor().shape(), Qt::ClosedHandCursor);
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(1, 1));
  QCOMPARE(view->cursor().shape(), Qt::OpenHandCursor);
}

void TestMoform::formActivateRunsOnce() {
  QTest::mousePress(form_->PBrechts, Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseMove(form_->PBrechts, QPoint(140, 120));
  QTest::mouseRelease(form_->PBrechts, Qt::LeftButton, {}, QPoint(140, 120));
  form_->Liste->SetItemIndex(6);
  form_->ListeClick(nullptr);
  QCOMPARE(probe::CutOut(), QPoint(100, 80));

  WhenModal([](QWidget* box) { static_cast<QDialog*>(box)->accept(); });
  QMessageBox::information(form_.get(), QStringLiteral("Mosalith"), QStringLiteral("Hallo"));
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  form_->hide();
  Show();
  QCoreApplication::processEvents();
  QCOMPARE(probe::CutOut(), QPoint(100, 80));
  QCOMPARE(form_->Liste->ItemIndex(), 6);
}

void TestMoform::patternViewPaintedOncePerPass() {
  // Shown afresh, the original view's paint redraws the pattern view, whose
  // own paint later in the same pass shows that picture: no second paint,
  // and the pattern view's OnPaint has no need to run.
  form_ = std::make_unique<Tmoform>();
  PaintCount paints(form_->PBlinks);
  int ownPaints = 0;
  form_->PBlinks->OnPaint = [&ownPaints, own = form_->PBlinks->OnPaint] {
    ++ownPaints;
    own();
  };
  Show();
  QTest::qWait(50);
  QCOMPARE(paints.value, 1);
  QCOMPARE(ownPaints, 0);
  VerifyOnScreen(form_->PBlinks);

  // A pass that paints the original view and then only a corner of the
  // pattern view: the new pattern is shown whole by the paint asked for
  // after the pass.
  const RasterImage before = CopyOfImage(form_->PBlinks->Backing());
  probe::SetCutOut(QPoint(40, 30), QPoint(0, 0));
  form_->PBrechts->update();
  form_->PBlinks->update(QRect(0, 0, 10, 10));
  QTRY_COMPARE(paints.value, 3);
  QCOMPARE(ownPaints, 0);
  QVERIFY(!FirstMismatch(form_->PBlinks->Backing(), before).empty());
  VerifyOnScreen(form_->PBlinks);
}

void TestMoform::failureReport() {
  // The report itself: the real message box, as the user sees it.
  Tmoform plain;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    box->button(QMessageBox::Ok)->click();
  });
  plain.RunHandler([] { throw PictureError(PictureFailure::JpegError, "JPEG error #52"); });
  QCOMPARE(title, QStringLiteral("Mosalith"));
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(text, QStringLiteral("JPEG error #52."));

  // The full stop rule: added only after a character that sorts after it.
  const struct {
    const char* message;
    const char* shown;
  } rows[] = {
      {"Cannot open file /tmp/Bild", "Cannot open file /tmp/Bild."},
      {"Unknown picture file extension (.xyz)", "Unknown picture file extension (.xyz)"},
      {"Bitmap image is not valid", "Bitmap image is not valid."},
      {"Ends with a stop.", "Ends with a stop."},
      {"Exclaims!", "Exclaims!"},
      {"Ends in a slash/", "Ends in a slash/."},
  };
  for (const auto& row : rows) {
    form_->RunHandler([&] { throw std::runtime_error(row.message); });
    QCOMPARE(reports_.value(reports_.size() - 1), QString::fromLatin1(row.shown));
  }
  QCOMPARE(reports_.size(), static_cast<qsizetype>(std::size(rows)));

  // Out of memory in any handler: words, never the library's type name.
  form_->RunHandler([] { throw std::bad_alloc(); });
  QVERIFY(reports_.value(reports_.size() - 1).startsWith(QStringLiteral("Dafür reicht der Arbeitsspeicher nicht.")));
}

void TestMoform::failureDuringHoldEndsIt() {
  QTest::mousePress(form_->PBrechts, Qt::LeftButton, {}, QPoint(40, 40));
  QVERIFY(probe::Holding());
  const RasterImage patternBefore = CopyOfImage(form_->PBlinks->Backing());
  QCoreApplication::processEvents();  // the paints still due from showing the window
  form_->Image1.SetGraphic(std::make_unique<StrangeGraphic>());  // the composer cannot draw the tile now
  QTest::mouseMove(form_->PBrechts, QPoint(60, 50));
  QCOMPARE(reports_, QStringList{QStringLiteral("Can only modify an image if it contains a bitmap.")});
  QCOMPARE(probe::Holding(), false);
  QVERIFY(form_->PBrechts->cursor().shape() != Qt::ClosedHandCursor);
  // The state reached stays: the frame moved, the pattern view kept its picture.
  QCOMPARE(probe::CutOut(), QPoint(20, 10));
  const std::string pattern = FirstMismatch(form_->PBlinks->Backing(), patternBefore);
  QVERIFY2(pattern.empty(), pattern.c_str());
  QTest::mouseMove(form_->PBrechts, QPoint(90, 90));
  QCOMPARE(probe::CutOut(), QPoint(20, 10));
  QTest::mouseRelease(form_->PBrechts, Qt::LeftButton, {}, QPoint(90, 90));

  // A failure inside a paint request is reported after the paint, and the
  // view keeps what it showed.
  form_->PBlinks->repaint();
  QCOMPARE(reports_.size(), 1);
  QTRY_COMPARE(reports_.size(), 2);
  VerifyOnScreen(form_->PBlinks);
}

void TestMoform::failingLoadKeepsBothViews() {
  const QString notJpeg = dir_.filePath(QStringLiteral("bild.jpg"));
  QFile file(notJpeg);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("BM this is no JPEG");
  file.close();

  const RasterImage source = CopyOfImage(form_->Image3.Bitmap());
  const RasterImage view = CopyOfImage(form_->PBrechts->Backing());
  const RasterImage pattern = CopyOfImage(form_->PBlinks->Backing());
  const int redraws = form_->PBrechts->RedrawCount();
  WhenModal([&](QWidget* modal) { ChooseFile(modal, notJpeg); });
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCOMPARE(reports_.size(), 1);
  QVERIFY2(reports_[0].startsWith("JPEG error #") && reports_[0].endsWith('.'), qPrintable(reports_[0]));
  QCOMPARE(form_->PBrechts->RedrawCount(), redraws);
  const std::pair<const RasterImage*, const RasterImage*> kept[] = {
      {&form_->Image3.Bitmap(), &source}, {&form_->PBrechts->Backing(), &view}, {&form_->PBlinks->Backing(), &pattern}};
  for (const auto& [now, before] : kept) {
    const std::string mismatch = FirstMismatch(*now, *before);
    QVERIFY2(mismatch.empty(), mismatch.c_str());
  }
  VerifyOnScreen(form_->PBrechts);
}

void TestMoform::dialogKeepsFileTypeAndName() {
  // A JPEG named .bmp loads under the first file type: the extension plays no part there.
  const auto jpeg = FindResource("Jpeg", "puz62");
  const QString disguised = dir_.filePath(QStringLiteral("felsen.bmp"));
  for (const QString& name : {disguised, dir_.filePath(QStringLiteral("felsen.jpg"))}) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<qint64>(jpeg.size()));
  }
  // Qt's file dialog keeps its look between runs; start from none.
  QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
  QCOMPARE(form_->LadenD->FilterIndex(), 1);
  QVERIFY(!form_->LadenD->Dialog());  // built at its first use
  QSize openedAt;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    // Qt's own dialog, large enough for the path, the side bar and the sizes.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog->isSizeGripEnabled());
    openedAt = dialog->size();
    // The side bar's places, and each file's size, type and date show whole.
    auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    QVERIFY(places && places->model()->rowCount() > 0);
    QVERIFY(places->viewport()->width() >= places->sizeHintForColumn(0));
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(details);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setDirectory(dir_.path());
    dialog->selectNameFilter(dialog->nameFilters().value(1));  // bitmaps: the longest type name
    QTRY_VERIFY(details->model()->rowCount(details->rootIndex()) > 0);
    const QAbstractItemView* view = details;  // where the column's size hint is public
    for (int column = 1; column < 4; ++column) {
      QTRY_VERIFY2(details->header()->sectionSize(column) >= view->sizeHintForColumn(column),
                   qPrintable(QString::number(column)));
    }
    dialog->selectNameFilter(dialog->nameFilters().value(0));
    QCOMPARE(dialog->nameFilters(), QStringList({"JPEG Image File (*.jpg)", "Bitmaps (*.bmp)", "PNG-Bilder (*.png)"}));
    ChooseFile(modal, disguised);
  });
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCOMPARE(openedAt, QSize(900, 560));
  PictureFileDialog* const dialog = form_->LadenD->Dialog();
  QVERIFY(dialog);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  const std::string felsen = FirstMismatch(form_->Image3.Bitmap(), LoadedSample(QStringLiteral("Felsendom\t62")));
  QVERIFY2(felsen.empty(), felsen.c_str());
  QCOMPARE(form_->LadenD->FileName(), disguised);

  // A cancelled use changes nothing, also what the dialog keeps.
  const int redraws = form_->PBrechts->RedrawCount();
  QString openedWith, fileShown;
  WhenModal([&](QWidget* modal) {
    QCOMPARE(modal, dialog);  // the same dialog, kept
    auto* shown = qobject_cast<QFileDialog*>(modal);
    openedWith = shown->selectedNameFilter();
    fileShown = shown->selectedFiles().value(0);
    shown->selectNameFilter(shown->nameFilters().value(1));
    shown->reject();
  });
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCOMPARE(openedWith, QStringLiteral("JPEG Image File (*.jpg)"));
  QCOMPARE(fileShown, disguised);
  QCOMPARE(form_->PBrechts->RedrawCount(), redraws);
  QCOMPARE(form_->LadenD->FilterIndex(), 1);

  // The second file type loads by the extension, whatever its case.
  const QString bitmap = dir_.filePath(QStringLiteral("KLEIN.BMP"));
  QImage small(3, 2, QImage::Format_RGB32);
  small.fill(qRgb(10, 200, 30));
  QVERIFY(small.save(bitmap, "BMP"));
  WhenModal([&](QWidget* modal) { ChooseFile(modal, bitmap, 2); });
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  QCOMPARE(form_->LadenD->FilterIndex(), 2);
  QCOMPARE(form_->Image3.Bitmap().Width(), 3);
  QVERIFY(form_->PBrechts->Backing().PixelAt(479, 359) == (Rgb{10, 200, 30}));
}

void TestMoform::eachFileTypeWithEachKindOfFile_data() {
  QTest::addColumn<int>("fileType");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");    // what the file holds: jpeg, bitmap, png, text or icon
  QTest::addColumn<QString>("result");  // the picture loaded (jpeg, bitmap, png) or the report

  const QString noJpeg = QStringLiteral("JPEG error #53.");  // no start-of-image marker
  const QString noPng = QStringLiteral("Die Datei ist kein gültiges PNG-Bild, oder sie ist beschädigt.");
  // The JPEG type decodes every file as JPEG.
  QTest::newRow("1: jpeg") << 1 << "foto.jpg" << "jpeg" << "jpeg";
  QTest::newRow("1: jpeg named .bmp") << 1 << "foto.bmp" << "jpeg" << "jpeg";
  QTest::newRow("1: bitmap") << 1 << "klein.bmp" << "bitmap" << noJpeg;
  QTest::newRow("1: png") << 1 << "klein.png" << "png" << noJpeg;
  // The bitmap type goes by the extension; JPEG and PNG files load as what they are named.
  QTest::newRow("2: jpeg") << 2 << "foto.jpg" << "jpeg" << "jpeg";
  QTest::newRow("2: jpeg, .JPEG") << 2 << "foto.JPEG" << "jpeg" << "jpeg";
  QTest::newRow("2: bitmap") << 2 << "klein.bmp" << "bitmap" << "bitmap";
  QTest::newRow("2: png") << 2 << "klein.png" << "png" << "png";
  QTest::newRow("2: jpeg named .bmp") << 2 << "foto.bmp" << "jpeg" << "Bitmap image is not valid.";
  QTest::newRow("2: png named .jpg") << 2 << "klein.jpg" << "png" << noJpeg;
  QTest::newRow("2: unknown extension") << 2 << "foto.tif" << "jpeg" << "Unknown picture file extension (.tif)";
  // The PNG type reads a picture as what its first bytes show, anything else as PNG.
  QTest::newRow("3: png") << 3 << "klein.png" << "png" << "png";
  QTest::newRow("3: jpeg") << 3 << "foto.jpg" << "jpeg" << "jpeg";
  QTest::newRow("3: bitmap named .png") << 3 << "klein.png" << "bitmap" << "bitmap";
  QTest::newRow("3: jpeg named .tif") << 3 << "foto.tif" << "jpeg" << "jpeg";
  QTest::newRow("3: text") << 3 << "text.png" << "text" << noPng;
  QTest::newRow("3: icon") << 3 << "symbol.ico" << "icon" << noPng;
}

void TestMoform::eachFileTypeWithEachKindOfFile() {
  QFETCH(int, fileType);
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QString, result);

  const QString path = dir_.filePath(name);
  QImage small(3, 2, QImage::Format_RGB32);
  small.fill(kind == "bitmap" ? qRgb(10, 200, 30) : qRgb(200, 30, 10));
  if (kind == "jpeg") QVERIFY(WriteSampleFile(path));
  if (kind == "bitmap") QVERIFY(small.save(path, "BMP"));
  if (kind == "png") QVERIFY(small.save(path, "PNG"));
  if (kind == "icon") QVERIFY(small.save(path, "ICO"));
  if (kind == "text") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no picture");
  }
  const RasterImage before = CopyOfImage(form_->Image3.Bitmap());
  WhenModal([&](QWidget* modal) { ChooseFile(modal, path, fileType); });
  QTest::mouseClick(form_->Button1, Qt::LeftButton);

  const RasterImage& source = form_->Image3.Bitmap();
  if (result == "jpeg" || result == "bitmap" || result == "png") {
    QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
    const Rgb fill = result == "bitmap" ? Rgb{10, 200, 30} : Rgb{200, 30, 10};
    const std::string loaded = result == "jpeg" ? FirstMismatch(source, LoadedSample(QStringLiteral("Felsendom\t62")))
                                                : FirstMismatch(source, 3, 2, [&](int, int) { return fill; });
    QVERIFY2(loaded.empty(), loaded.c_str());
    QVERIFY(form_->PBrechts->Backing().PixelAt(479, 359) == source.PixelAt(source.Width() - 1, source.Height() - 1));
  } else {
    QCOMPARE(reports_, QStringList{result});
    const std::string kept = FirstMismatch(source, before);
    QVERIFY2(kept.empty(), kept.c_str());
  }
  QCOMPARE(form_->LadenD->FilterIndex(), fileType);
}

void TestMoform::dialogOpensWithTheLastConfirmedName() {
  const QString felsen = dir_.filePath(QStringLiteral("felsen.jpg"));
  QVERIFY(WriteSampleFile(felsen));
  QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("anderswo")));

  // Each use: what the dialog shows as it opens, then a name typed in another folder and cancelled.
  struct Opened {
    QString name, folder;
  };
  auto openAndCancel = [&] {
    Opened opened;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      opened = {name->text(), dialog->directory().absolutePath()};
      dialog->setDirectory(dir_.filePath(QStringLiteral("anderswo")));
      name->setText(QStringLiteral("vertippt.jpg"));
      dialog->reject();
    });
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    return opened;
  };
  const Opened first = openAndCancel();
  QCOMPARE(first.name, QString());
  const Opened second = openAndCancel();
  QCOMPARE(second.name, QString());
  QCOMPARE(second.folder, first.folder);

  WhenModal([&](QWidget* modal) { ChooseFile(modal, felsen); });
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCOMPARE(form_->LadenD->FileName(), felsen);
  openAndCancel();
  const Opened afterCancel = openAndCancel();
  QCOMPARE(afterCancel.name, QStringLiteral("felsen.jpg"));
  QCOMPARE(afterCancel.folder, QDir(dir_.path()).absolutePath());
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestMoform::previewPane() {
  const QString photo = dir_.filePath(QStringLiteral("foto.jpg"));
  QVERIFY(WriteSampleFile(photo));
  const QString broken = dir_.filePath(QStringLiteral("kaputt.jpg"));
  QFile junk(broken);
  QVERIFY(junk.open(QIODevice::WriteOnly));
  junk.write("nothing");
  junk.close();

  PicturePreview pane(nullptr);
  PicturePreview* preview = &pane;
  preview->ShowFile(photo);
  QVERIFY(preview->HasPicture());
  QCOMPARE(preview->SizeText(), QStringLiteral("480 x 360"));
  QVERIFY(preview->FullSizeButton()->isEnabled());
  preview->ShowFile(broken);
  QVERIFY(!preview->HasPicture());
  QVERIFY(!preview->FullSizeButton()->isEnabled());

  // A picture larger than the pane is scaled down with its proportions.
  PreviewImage image(nullptr);
  image.resize(200, 200);
  image.SetImage(QImage(480, 360, QImage::Format_RGB32));
  QCOMPARE(image.ImageRect(), QRect(0, 25, 200, 150));
  image.SetImage(QImage(50, 40, QImage::Format_RGB32));
  QCOMPARE(image.ImageRect(), QRect(75, 80, 50, 40));
}

void TestMoform::previewGoesByTheNameAlone() {
  // As the picture loader: the extension decides, never the first bytes.
  const auto jpeg = FindResource("Jpeg", "puz62");
  const QByteArray photo(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size()));
  const struct {
    const char* name;
    QByteArray bytes;
    const char* problem;  // empty: a picture of 480 x 360
  } cases[] = {
      {"foto.JPEG", photo, ""},
      {"foto.bmp", photo, "Bitmap image is not valid."},
      {"foto.png", photo, "Die Datei ist kein gültiges PNG-Bild, oder sie ist beschädigt."},
      {"foto.tif", photo, "Unknown picture file extension (.tif)"},
  };
  for (const auto& c : cases) {
    const QString path = dir_.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    const PreviewPicture picture = LoadPreviewPicture(path);
    QCOMPARE(picture.problem, QString::fromUtf8(c.problem));
    QCOMPARE(picture.image.size(), *c.problem ? QSize(0, 0) : QSize(480, 360));
  }
}

void TestMoform::previewShowsPhotosUpright() {
  const auto sample = FindResource("Jpeg", "puz62");
  const std::vector<std::uint8_t> stored(sample.begin(), sample.end());
  const QString path = dir_.filePath(QStringLiteral("hochkant.jpg"));
  const std::vector<std::uint8_t> turned = testing::WithApp1(stored, testing::ExifBlock(6));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(turned.data()), static_cast<qsizetype>(turned.size()));
  file.close();

  PicturePreview pane(nullptr);
  pane.ShowFile(path);
  QCOMPARE(pane.SizeText(), QStringLiteral("360 x 480"));
  QCOMPARE(LoadPreviewPicture(path).image, CopyOf(OrientedPicture(DecodeJpeg(stored), kTurnedClockwise)));
}

void TestMoform::sampleListShowsItsFocusMark() {
  SampleList* list = form_->Liste;
  QCOMPARE(form_->focusWidget(), list);
  const QRect entry = list->visualItemRect(list->currentItem());
  const QImage before = list->viewport()->grab().toImage();
  // Away and back with the keyboard, as the other controls show their mark.
  QTest::keyClick(list, Qt::Key_Tab);
  QVERIFY(form_->focusWidget() != list);
  QTest::keyClick(form_->focusWidget(), Qt::Key_Backtab);
  QCOMPARE(form_->focusWidget(), list);
  const QImage marked = list->viewport()->grab().toImage();
  // A dotted frame in the selected text's colour round the entry; nothing else changes.
  const QRgb markColour = list->palette().color(QPalette::HighlightedText).rgb();
  int dots = 0;
  for (int y = 0; y < marked.height(); ++y) {
    for (int x = 0; x < marked.width(); ++x) {
      const bool onFrame = entry.contains(x, y) && (x == entry.left() || x == entry.right() || y == entry.top() ||
                                                    y == entry.bottom());
      if (marked.pixel(x, y) == before.pixel(x, y)) continue;
      QVERIFY2(onFrame && marked.pixel(x, y) == markColour, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
      ++dots;
    }
  }
  const int frame = 2 * (entry.width() + entry.height()) - 4;
  QVERIFY2(dots > frame / 4 && dots < frame / 2, qPrintable(QString::number(dots)));  // one pixel in three
}

void TestMoform::previewFollowsATypedPath() {
  QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("getippt")));
  const QString elsewhere = dir_.filePath(QStringLiteral("getippt/felsen.jpg"));
  QVERIFY(WriteSampleFile(elsewhere));
  QVERIFY(WriteSampleFile(dir_.filePath(QStringLiteral("hier.jpg"))));

  PictureFileDialog dialog(nullptr);
  dialog.setDirectory(dir_.path());
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(name);
  PicturePreview* preview = dialog.Preview();
  // A whole path into another folder, key by key: shown once it names the file.
  QTest::keyClicks(name, elsewhere.chopped(1));
  QVERIFY(!preview->HasPicture());
  QTest::keyClick(name, elsewhere.back().toLatin1());
  QCOMPARE(preview->ShownFile(), elsewhere);
  QCOMPARE(preview->SizeText(), QStringLiteral("480 x 360"));
  // A name in the dialog's own folder.
  name->clear();
  QTest::keyClicks(name, QStringLiteral("hier.jpg"));
  QCOMPARE(preview->ShownFile(), dir_.filePath(QStringLiteral("hier.jpg")));
  QVERIFY(preview->HasPicture());
}

void TestMoform::fullSizeViewFitsTheScreen() {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    QSize picture;
    bool whole;  // the window shows the picture whole, without scrolling
  } cases[] = {{QSize(300, 200), true}, {screen.size() + QSize(700, 500), false}};
  for (const auto& c : cases) {
    const QString path = dir_.filePath(QStringLiteral("gross.png"));
    QImage picture(c.picture, QImage::Format_RGB32);
    picture.fill(qRgb(90, 120, 150));
    QVERIFY(picture.save(path, "PNG"));
    PicturePreview preview(nullptr);
    preview.ShowFile(path);
    QVERIFY(preview.HasPicture());
    QRect shownAt;
    QSize shownPicture;
    WhenModal([&](QWidget* view) {
      shownAt = view->geometry();
      if (const auto* label = view->findChild<QLabel*>()) shownPicture = label->pixmap().size();
      QTest::keyClick(view, Qt::Key_Escape);
    });
    preview.ShowFullSize();
    QVERIFY2(screen.contains(shownAt), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shownAt.x()).arg(shownAt.y())
                                                      .arg(shownAt.width()).arg(shownAt.height())));
    QCOMPARE(shownPicture, c.picture);  // at full size, scrolled where it is larger
    if (c.whole) QCOMPARE(shownAt.size(), c.picture + QSize(4, 4));
  }
}

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);  // settings Qt keeps go to a place of the tests' own
  QApplication application(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  TestMoform test;
  return QTest::qExec(&test, argc, argv);
}

#include "moform_test.moc"
