// SPDX-License-Identifier: GPL-3.0-or-later
// The window's additions, driven headless: the pattern view's context menu,
// Ctrl+S and Ctrl+C, the saved files and the clipboard checked pixel by pixel
// against the view, failed saves, pictures dropped on the window, and the
// frame moved by Ctrl+arrow keys. The export dialog has tests of its own
// (export_test.cpp).
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cmath>
#include <cerrno>
#include <memory>

#include "pattern/compose.h"
#include "pattern/original_view.h"
#include "pattern/pattern_unit.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/picture_limits.h"
#include "pictures/picture_sources.h"
#include "pictures/png_reader.h"
#include "raster/drawing.h"
#include "tests/support/fixtures.h"
#include "tests/support/written_pictures.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/panel.h"
#include "ui/controls/radio_group.h"
#include "ui/controls/raster_to_qimage.h"
#include "ui/controls/sample_list.h"
#include "ui/dialogs/failure_report.h"
#include "ui/dialogs/file_dialog_look.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/dialogs/picture_dialog.h"
#include "ui/dialogs/picture_failure_text.h"
#include "ui/dialogs/save_failure_text.h"
#include "ui/extras/pattern_commands.h"
#include "ui/extras/picture_drop.h"
#include "ui/window/moform.h"
#include "ui/window/moform_probe.h"

using namespace mosalith;
using mosalith::testing::FirstMismatch;

namespace {

// The alpha channel is dropped, so the comparisons built on this look at red, green and blue
// alone.
Rgb RgbOf(QRgb c) {
  return Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
             static_cast<std::uint8_t>(qBlue(c))};
}

// Every pixel of the picture against the image, sizes included.
std::string PictureMismatch(const QImage& picture, const RasterImage& image) {
  // An empty result means that the two agree. A null image gets a text of its own, so that a file
  // Qt could not read or a clipboard without a picture is told apart from a wrong pixel.
  if (picture.isNull()) return "no picture";
  return FirstMismatch(image, picture.width(), picture.height(),
                       [&](int x, int y) { return RgbOf(picture.pixel(x, y)); });
}

// Tests take such a copy before an action that may redraw the window or replace its picture, and
// afterwards compare against the earlier pixels.
RasterImage CopyOfImage(const RasterImage& image) {
  RasterImage copy;
  AssignImage(copy, image);
  return copy;
}

// A failed check returns from this helper and not from the calling test; the test still counts as
// failed. The file is flushed and closed when the QFile goes out of scope, so the caller can read
// or drop it at once.
void WriteFile(const QString& fileName, QByteArrayView bytes) {
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes.data(), bytes.size()), bytes.size());
}

// A file that cannot be opened reads as an empty array, which also differs from any expected old
// content. The tests that use this therefore check the folder's listing as well.
QByteArray ReadFile(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QByteArray constructor with a pointer and a length makes a copy, so the result does not
// depend on how long the resource's bytes stay around.
QByteArray SampleJpeg(const char* name) {
  const auto bytes = FindResource("Jpeg", name);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The holder is local, so its bitmap is copied out before it goes.
RasterImage LoadedSample(const char* name) {
  PictureHolder holder(480, 360);
  LoadSampleJpeg(name, holder);
  return CopyOfImage(holder.Bitmap());
}

// Packs the paths as file URLs, the form in which a file manager offers files. Drag events keep a
// bare pointer to this data, so it must outlive them; in Drop(*Files(...)) the temporary lives
// until the whole expression ends, which covers the three events sent inside.
std::unique_ptr<QMimeData> Files(const QStringList& fileNames) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& name : fileNames) urls << QUrl::fromLocalFile(name);
  data->setUrls(urls);
  return data;
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function, and for a function with a
// _data partner around each of its rows. So each row starts with a new window, an emptied folder
// and empty records, and no row can rely on what an earlier one left behind.
class TestWindowAdditions : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void menuOnRightPressOverThePatternOnly();
  void shortcutsWorkWhicheverControlHasTheFocus();
  void savedFileHoldsTheViewsPattern_data();
  void savedFileHoldsTheViewsPattern();
  void dialogStartsInTheLastSavesFolder();
  void saveDialogAddsTheSelectedTypesExtension();
  void overwriteQuestionAsksAboutTheFinalName();
  void dialogsShowSizesAndDatesInGerman();
  void quotedNameIsSavedAsTyped();
  void saveFailuresAreWordedInGerman_data();
  void saveFailuresAreWordedInGerman();
  void aSavedFileWhoseFolderWasNotSyncedIsReportedAsSaved();
  void pictureFailuresAreWordedInGerman();
  void failedSaveLeavesNoFileAndReports_data();
  void failedSaveLeavesNoFileAndReports();
  void copyPutsThePatternOnTheClipboard();
  void dropsReachTheWindowOverEveryControl();
  void droppedPictureLoads_data();
  void droppedPictureLoads();
  void droppedBrokenPictureKeepsTheSource();
  void savedPatternDropsBackPixelForPixel();
  void dropsOfOtherThingsAreRefused_data();
  void dropsOfOtherThingsAreRefused();
  void listSortsWithoutRegardToCase();
  void frameMovesByCtrlArrowKeys_data();
  void frameMovesByCtrlArrowKeys();

 private:
  // A varied pattern: method 5 from an off-centre cut-out, at the field count.
  void ShowPattern(int fields);
  // Saves through Ctrl+S, the save dialog answered with the name and type.
  void SaveAs(const QString& fileName, int typeIndex);
  // Sends a drag enter and, when it is accepted, the drop; true when accepted.
  bool Drop(const QMimeData& data);
  // Everything in the test's folder, hidden files included.
  QStringList FilesInDir() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  // The handlers that tests install in the window capture this object, which outlives the window.
  std::unique_ptr<Tmoform> form_;
  std::function<ChosenFile(const QString&)> dialog_;  // the window's own way to ask
  // Failure texts in the order the window reported them, collected by the ShowFailure handler that
  // init() installs. Tests check that it is empty after a success and count its entries after a
  // failure.
  QStringList reports_;
  QStringList startFolders_;  // where each use of the save dialog started
  // One folder serves the whole run and keeps its path; init() empties it before each test.
  QTemporaryDir dir_;
};

void TestWindowAdditions::init() {
  QVERIFY(dir_.isValid());
  // removeRecursively() deletes the folder itself along with its contents, which is why mkpath()
  // has to create it again.
  QDir(dir_.path()).removeRecursively();
  QVERIFY(QDir().mkpath(dir_.path()));
  reports_.clear();
  startFolders_.clear();
  form_ = std::make_unique<Tmoform>();
  // Collects the text instead of showing it, so a failure cannot stop the run at a message that
  // nobody answers.
  form_->ShowFailure = [this](const QString& text) { reports_ << text; };
  // Kept before the next statement replaces it. Tests that drive the real dialog put this function
  // back into ChooseFile.
  dialog_ = form_->FileChoice->ChooseFile;
  // Stands in for the save dialog: it notes the start folder and hands back a default ChosenFile.
  // A growing startFolders_ is thus the sign that the save command ran, and no modal dialog blocks
  // the test.
  form_->FileChoice->ChooseFile = [this](const QString& startFolder) {
    startFolders_ << startFolder;
    return ChosenFile{};
  };
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));  // window shortcuts need the active window
}

// The window is destroyed here and not by the assignment in the next init(), which would build the
// new window before deleting the old one and have both alive for a moment.
void TestWindowAdditions::cleanup() { form_.reset(); }

// With QTEST_QPA_MOUSE_HANDLING defined, the mouse calls go in through the window and Qt finds the
// widget under the point, as with a real mouse. A click given no position lands in the middle of
// the widget.
void TestWindowAdditions::ShowPattern(int fields) {
  // The frame starts at (0, 0): dragged to (123, 77).
  QTest::mousePress(form_->PBrechts, Qt::LeftButton, {}, QPoint(40, 40));
  // The pointer moves by 163 − 40 = 123 across and 117 − 40 = 77 down, and the frame moves by the
  // same amount from its place at (0, 0).
  QTest::mouseMove(form_->PBrechts, QPoint(163, 117));
  QTest::mouseRelease(form_->PBrechts, Qt::LeftButton, {}, QPoint(163, 117));
  QTest::mouseClick(form_->auswahl1->Button(5), Qt::LeftButton);
  // 36 picks the second option and any other number the first. The width checked next shows that
  // the click took effect: 480 pixels for 36 fields, 320 otherwise.
  QTest::mouseClick(form_->auswahl2->Button(fields == 36 ? 1 : 0), Qt::LeftButton);
  QCOMPARE(form_->PBlinks->Backing().Width(), fields == 36 ? 480 : 320);
}

void TestWindowAdditions::SaveAs(const QString& fileName, int typeIndex) {
  // The name and type are captured by value because the function stays installed after this call
  // returns, until the next SaveAs() or the test replaces it. It records the start folder like the
  // one from init(), so startFolders_ counts both kinds of use in one sequence.
  form_->FileChoice->ChooseFile = [this, fileName, typeIndex](const QString& startFolder) {
    startFolders_ << startFolder;
    return ChosenFile{fileName, typeIndex};
  };
  // The key goes to the list, but the shortcut belongs to the window; it fires only while the
  // window is active, which init() waits for.
  QTest::keyClick(form_->Liste, Qt::Key_S, Qt::ControlModifier);
}

bool TestWindowAdditions::Drop(const QMimeData& data) {
  // The events are sent to the window itself, so the point inside the original view has to be
  // given in the window's coordinates.
  const QPoint at = form_->PBrechts->mapTo(form_.get(), QPoint(200, 100));
  // Both copy and move are offered, so that the drop action checked at the end shows which of the
  // two the window chose.
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &enter);
  // After a refused enter Qt would send neither a move nor a drop, so this stops here as well.
  // After an accepted drop the picture need not be loaded yet when this returns: callers wait for
  // the redraw or for the report.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &move);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &drop);
  // Copied, never moved: the file stays where it was.
  return move.isAccepted() && drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

void TestWindowAdditions::menuOnRightPressOverThePatternOnly() {
  // The order of the entries matters below, where the first one is chosen by its place in the
  // list.
  QMenu* menu = form_->Commands->Menu();
  QStringList texts;
  for (const QAction* action : menu->actions()) texts << action->text();
  QCOMPARE(texts, QStringList({QStringLiteral("Muster speichern …"), QStringLiteral("Muster kopieren"),
                                QStringLiteral("Muster exportieren …")}));
  QCOMPARE(form_->Commands->SaveAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  QCOMPARE(form_->Commands->CopyAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  QCOMPARE(form_->Commands->ExportAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));

  // The left button over the pattern, and any button over the original view, open nothing.
  QTest::mouseClick(form_->PBlinks, Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mousePress(form_->PBrechts, Qt::RightButton, {}, QPoint(40, 40));
  QTest::mouseRelease(form_->PBrechts, Qt::RightButton, {}, QPoint(40, 40));
  QVERIFY(!menu->isVisible());

  // The right press opens it at once, where the pointer is.
  QTest::mousePress(form_->PBlinks, Qt::RightButton, {}, QPoint(50, 60));
  QVERIFY(menu->isVisible());
  // The position is compared in screen coordinates, since a popup menu is a top-level window of
  // its own.
  QCOMPARE(menu->pos(), form_->PBlinks->mapToGlobal(QPoint(50, 60)));
  QTest::mouseRelease(form_->PBlinks, Qt::RightButton, {}, QPoint(50, 60));
  QVERIFY(menu->isVisible());  // the release where it was pressed chooses nothing

  // Choosing "Muster speichern …" opens the save dialog.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().value(0)).center());
  // Waits with the event loop running, since the command may be carried out only after the menu
  // has closed. One entry means that the save dialog was asked for once.
  QTRY_COMPARE(startFolders_.size(), 1);
  QVERIFY(!menu->isVisible());
}

void TestWindowAdditions::shortcutsWorkWhicheverControlHasTheFocus() {
  // Leaves method 5 and the first field option checked; the two radio buttons in the list of
  // controls are these checked ones, so giving them the focus changes no option.
  ShowPattern(16);
  QWidget* const controls[] = {form_->Liste, form_->auswahl1->Button(5), form_->auswahl2->Button(0), form_->Button1};
  for (QWidget* control : controls) {
    control->setFocus();
    QCOMPARE(QApplication::focusWidget(), control);
    // Puts text in place of the picture that the previous pass copied. Without it, a Ctrl+C that
    // did nothing would still find the right picture on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
    const std::string copied = PictureMismatch(QGuiApplication::clipboard()->image(), form_->PBlinks->Backing());
    QVERIFY2(copied.empty(), (control->objectName().toStdString() + ": " + copied).c_str());

    // The count is taken anew for each control, so the check names the control whose shortcut was
    // lost, not just a wrong total.
    const auto before = startFolders_.size();
    QTest::keyClick(control, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(startFolders_.size(), before + 1);
  }
  // While a button holds the frame, Ctrl+S opens no dialog: it would take
  // the mouse and leave the frame stuck to the pointer.
  const auto before = startFolders_.size();
  // ShowPattern() left the frame at (123, 77), so this press lands 27 pixels right of and 23 below
  // its corner and takes hold of it. The button is still down when Ctrl+S arrives.
  QTest::mousePress(form_->PBrechts, Qt::LeftButton, {}, QPoint(150, 100));
  QTest::keyClick(form_->Liste, Qt::Key_S, Qt::ControlModifier);
  QTest::mouseRelease(form_->PBrechts, Qt::LeftButton, {}, QPoint(150, 100));
  QCOMPARE(startFolders_.size(), before);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

// Each row pairs the name that the dialog hands back with the name expected on disk. The selected
// type decides only when the name does not already end in one of the picture extensions, in either
// case of letters.
void TestWindowAdditions::savedFileHoldsTheViewsPattern_data() {
  QTest::addColumn<int>("fields");
  QTest::addColumn<QString>("chosen");  // the name as typed
  QTest::addColumn<int>("typeIndex");   // 0 PNG, 1 JPEG, 2 BMP
  QTest::addColumn<QString>("written");

  // Both field counts are covered because the view has a different size for each: 320 pixels wide
  // at 16 fields and 480 at 36.
  for (int fields : {16, 36}) {
    QTest::addRow("png at %d", fields) << fields << "muster.png" << 0 << "muster.png";
    QTest::addRow("bmp at %d", fields) << fields << "muster.bmp" << 2 << "muster.bmp";
  }
  QTest::newRow("no extension, PNG type") << 36 << "muster" << 0 << "muster.png";
  QTest::newRow("no extension, bitmap type") << 16 << "muster" << 2 << "muster.bmp";
  QTest::newRow("the extension wins over the type") << 16 << "Muster.BMP" << 0 << "Muster.BMP";
  QTest::newRow("jpeg at 36") << 36 << "muster" << 1 << "muster.jpg";
  // An extension none of the three is part of the name.
  QTest::newRow("another extension, PNG type") << 16 << "muster.v2" << 0 << "muster.v2.png";
  // The ending ".5" is no picture extension, so it stays and the type's own is added behind it.
  QTest::newRow("another extension, bitmap type") << 16 << "Entwurf 1.5" << 2 << "Entwurf 1.5.bmp";
  QTest::newRow("an unknown picture extension") << 16 << "muster.gif" << 0 << "muster.gif.png";
  // The final dot is used for the extension and not doubled: "muster." becomes "muster.bmp" and
  // not "muster..bmp".
  QTest::newRow("a name ending in a dot") << 16 << "muster." << 2 << "muster.bmp";
  // Only the last part of the path is searched for an extension; the dot in "a.b" must not count
  // as one.
  QTest::newRow("a dot in the folder's name") << 16 << "a.b/muster" << 0 << "a.b/muster.png";
}

void TestWindowAdditions::savedFileHoldsTheViewsPattern() {
  QFETCH(int, fields);
  QFETCH(QString, chosen);
  QFETCH(int, typeIndex);
  QFETCH(QString, written);

  ShowPattern(fields);
  const RasterImage& pattern = form_->PBlinks->Backing();
  // Taken from the expected name, because one row saves into a subfolder. For "a.b/muster.png"
  // this is the folder "a.b" inside the test's folder, and the listing below looks there.
  const QString folder = QFileInfo(dir_.filePath(written)).absolutePath();
  QVERIFY(QDir().mkpath(folder));
  SaveAs(dir_.filePath(chosen), typeIndex);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  // No temporary file left beside it.
  QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{QFileInfo(written).fileName()});

  const QString fileName = dir_.filePath(written);
  // A screen's 96 dpi in every format, in the format's own fields.
  const testing::DeclaredResolution screen = typeIndex == 1 ? testing::DeclaredResolution{96, 96, true}
                                                            : testing::DeclaredResolution{3780, 3780, false};
  // JPEG states the 96 dots per inch directly. PNG and BMP count dots per metre: 96 / 0.0254 =
  // 3779.5, rounded to 3780.
  QVERIFY(testing::ReadDeclaredResolution(QFile::encodeName(fileName).toStdString()) == screen);
  if (typeIndex == 1) {
    // Lossy: the right size, and close to the pattern on average.
    RasterImage decoded;
    LoadJpegFile(QFile::encodeName(fileName).toStdString(), decoded);
    QCOMPARE(decoded.Width(), pattern.Width());
    QCOMPARE(decoded.Height(), pattern.Height());
    double error = 0;
    for (int y = 0; y < pattern.Height(); ++y) {
      for (int x = 0; x < pattern.Width(); ++x) {
        const Rgb a = decoded.PixelAt(x, y), b = pattern.PixelAt(x, y);
        // Adds up the differences of the three channels without their signs; otherwise pixels that
        // are too light and too dark would cancel out.
        error += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      }
    }
    // Dividing by three channels times the number of pixels gives the mean difference per channel,
    // on a scale from 0 to 255. A few strongly changed pixels at hard edges can still pass; a
    // shifted or wrongly coloured picture raises the mean.
    QVERIFY(error / (3.0 * pattern.Width() * pattern.Height()) < 6);
    return;
  }
  // Read back by Qt's own readers, independent of the writer; at 36 fields
  // the rows under the caption band are in the file too.
  const std::string mismatch = PictureMismatch(QImage(fileName), pattern);
  QVERIFY2(mismatch.empty(), mismatch.c_str());
  // This goes by the selected type, so the row "Muster.BMP", chosen under the PNG type, ends with
  // the comparison above.
  if (typeIndex == 2) {
    // Bitmaps load back through the window's own loader as well.
    PictureHolder holder(0, 0);
    LoadPictureFile(QFile::encodeName(fileName).toStdString(), holder);
    const std::string loaded = FirstMismatch(holder.Bitmap(), pattern);
    QVERIFY2(loaded.empty(), loaded.c_str());
  }
}

void TestWindowAdditions::dialogStartsInTheLastSavesFolder() {
  // Nothing has been saved in this new window yet, so the dialog falls back to its default folder.
  // The function from init() answers, so this use is entry 0 of startFolders_ and writes no file.
  QTest::keyClick(form_->Liste, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(startFolders_.value(0), SaveDialogFolder(QString()));
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  QCOMPARE(startFolders_.value(0), QFileInfo(pictures).isDir() ? pictures : QDir::homePath());

  QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("neu")));
  SaveAs(dir_.filePath(QStringLiteral("neu/a.png")), 0);
  SaveAs(dir_.filePath(QStringLiteral("b.png")), 0);
  // Entry 1 belongs to the save into "neu" and entry 2 to the one after it, which must start where
  // the first one went.
  QCOMPARE(startFolders_.value(2), QDir(dir_.path()).absoluteFilePath(QStringLiteral("neu")));
  // A failed save is no save: the next one starts where the last good one went.
  SaveAs(dir_.filePath(QStringLiteral("fehlt/c.png")), 0);
  QCOMPARE(reports_.size(), 1);
  SaveAs(dir_.filePath(QStringLiteral("d.png")), 0);
  // Entry 3 belongs to the failed save. Entry 4 must therefore show the folder of "b.png", the
  // last save that succeeded, and not "fehlt".
  QCOMPARE(startFolders_.value(4), QDir(dir_.path()).absolutePath());

  // A folder that has gone since falls back.
  QVERIFY(QDir(dir_.filePath(QStringLiteral("neu"))).removeRecursively());
  QCOMPARE(SaveDialogFolder(dir_.filePath(QStringLiteral("neu"))), SaveDialogFolder(QString()));
}

void TestWindowAdditions::saveDialogAddsTheSelectedTypesExtension() {
  // From here Ctrl+S opens the real dialog, which runs its own event loop. The key press below
  // does not return until the dialog has closed, so the answers have to come from a timer.
  form_->FileChoice->ChooseFile = dialog_;
  QStringList filters;
  QString selected, folder;
  QSize openedAt;
  QLocale locale;
  bool saving = false;
  // A full path: the dialog keeps its start folder, which is checked below, while the file still
  // lands in the test's folder.
  const QString typed = dir_.filePath(QStringLiteral("gewählt"));
  // Runs once the dialog is open: looks at it, picks the bitmap type as a
  // user does (two steps down in the type box), types the name and confirms.
  std::function<void()> answer = [&] {
    // The first timer may fire before the dialog is up. Then there is no active modal widget and
    // the function tries again 10 ms later.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, answer);
      return;
    }
    // The values are only collected here and checked after the dialog has closed. A failed check
    // in this place would return from the function before accept(), and the dialog would stay open
    // and hold up the test.
    filters = dialog->nameFilters();
    selected = dialog->selectedNameFilter();
    folder = dialog->directory().absolutePath();
    openedAt = dialog->size();
    locale = dialog->locale();
    saving = dialog->acceptMode() == QFileDialog::AcceptSave;
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (types && name) {
      // The type box starts at the first entry, so two steps lead from PNG over JPEG to bitmap.
      // The selected filter was read before this, which is why the check below still expects PNG.
      QTest::keyClick(types, Qt::Key_Down);
      QTest::keyClick(types, Qt::Key_Down);
      name->setText(typed);
    }
    // QFileDialog declares accept() protected, QDialog has it public. The call is virtual, so
    // through the base class the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  };
  // Must be set before the key press, which does not return while the dialog is open.
  QTimer::singleShot(0, answer);
  QTest::keyClick(form_->Liste, Qt::Key_S, Qt::ControlModifier);

  QCOMPARE(filters, QStringList({QStringLiteral("PNG-Bild (*.png)"), QStringLiteral("JPEG-Bild (*.jpg *.jpeg)"),
                                 QStringLiteral("Windows-Bitmap (*.bmp)")}));
  QCOMPARE(selected, QStringLiteral("PNG-Bild (*.png)"));
  QCOMPARE(folder, QDir(SaveDialogFolder(QString())).absolutePath());
  QCOMPARE(openedAt, QSize(900, 560));  // as the open dialog: sizes and dates show whole
  QCOMPARE(locale.language(), QLocale::German);
  QVERIFY(saving);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  QCOMPARE(FilesInDir(), QStringList{QStringLiteral("gewählt.bmp")});
  const std::string mismatch = PictureMismatch(QImage(typed + ".bmp", "BMP"), form_->PBlinks->Backing());
  QVERIFY2(mismatch.empty(), mismatch.c_str());
}

void TestWindowAdditions::overwriteQuestionAsksAboutTheFinalName() {
  form_->FileChoice->ChooseFile = dialog_;
  const QString existing = dir_.filePath(QStringLiteral("muster.v2.png"));
  // The old content is no picture, so reading the file back below proves that it was replaced.
  WriteFile(existing, "schon da");
  QString question;
  // Becomes null by itself when the dialog is deleted, so the check after the save can ask whether
  // the dialog is gone or merely hidden.
  QPointer<QFileDialog> dialog;
  // Confirms "muster.v2" in the dialog, then answers the question that follows.
  std::function<void()> answerQuestion = [&] {
    // While the file dialog is still the active modal widget the cast gives null, so this waits
    // until the question lies on top of it.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      QTimer::singleShot(10, answerQuestion);
      return;
    }
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  };
  std::function<void()> answerDialog = [&] {
    dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, answerDialog);
      return;
    }
    dialog->setDirectory(dir_.path());
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("muster.v2"));
    // Set before accept(), because accept() shows the question and does not return until it has
    // been answered.
    QTimer::singleShot(0, answerQuestion);
    static_cast<QDialog*>(dialog.data())->accept();
  };
  QTimer::singleShot(0, answerDialog);
  QTest::keyClick(form_->Liste, Qt::Key_S, Qt::ControlModifier);

  // The name typed was "muster.v2". The question has to name the file that would really be
  // replaced, with the extension already added.
  QVERIFY2(question.contains(QStringLiteral("muster.v2.png")), qPrintable(question));
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  QCOMPARE(FilesInDir(), QStringList{QStringLiteral("muster.v2.png")});
  QVERIFY(ReadFile(existing) != "schon da");
  const std::string mismatch = PictureMismatch(QImage(existing, "PNG"), form_->PBlinks->Backing());
  QVERIFY2(mismatch.empty(), mismatch.c_str());
  // Closed, the dialog leaves no popup behind and the window has the keyboard again.
  QVERIFY(!dialog || !dialog->isVisible());
  // The window gets the activation back through the event loop, so this waits for it instead of
  // asking once.
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  const auto popups = QApplication::topLevelWidgets();
  for (const QWidget* widget : popups) QVERIFY2(!(widget->isVisible() && widget->windowType() == Qt::Popup), qPrintable(widget->objectName()));
}

// In the name box of Qt's file dialog, quotes normally set several file names apart. Here they
// have to reach the disk as part of a single name.
void TestWindowAdditions::quotedNameIsSavedAsTyped() {
  form_->FileChoice->ChooseFile = dialog_;
  QString question;
  // Types the name into the real dialog and confirms; answers a question with Yes.
  auto saveTyped = [&](const QString& typed) {
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());  // the shortcut needs the window active
    // Cleared for each save, so that the text found afterwards comes from the latest one.
    question.clear();
    std::function<void()> answerQuestion = [&] {
      // A question need not come here. While the file dialog is still open this looks again every
      // 10 ms, and once no modal widget is left it stops, because the save went through without
      // asking.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        question = box->text();
        box->button(QMessageBox::Yes)->click();
      } else if (QApplication::activeModalWidget()) {
        QTimer::singleShot(10, answerQuestion);
      }
    };
    std::function<void()> answerDialog = [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        QTimer::singleShot(10, answerDialog);
        return;
      }
      dialog->setDirectory(dir_.path());
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
      QTimer::singleShot(0, answerQuestion);
      static_cast<QDialog*>(dialog)->accept();
    };
    QTimer::singleShot(0, answerDialog);
    QTest::keyClick(form_->Liste, Qt::Key_S, Qt::ControlModifier);
  };

  saveTyped(QStringLiteral("Muster \"A\" Test.png"));
  saveTyped(QStringLiteral("\"B\""));  // the selected type's extension is added
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  // The listing is sorted by name, and the quote sorts before the letter.
  QCOMPARE(FilesInDir(), QStringList({QStringLiteral("\"B\".png"), QStringLiteral("Muster \"A\" Test.png")}));
  const std::string mismatch =
      PictureMismatch(QImage(dir_.filePath(QStringLiteral("Muster \"A\" Test.png")), "PNG"), form_->PBlinks->Backing());
  QVERIFY2(mismatch.empty(), mismatch.c_str());
  QVERIFY(question.isEmpty());

  // The same name again: Qt's question names the whole name first.
  WriteFile(dir_.filePath(QStringLiteral("Muster \"A\" Test.png")), "alt");
  saveTyped(QStringLiteral("Muster \"A\" Test.png"));
  QVERIFY2(question.contains(QStringLiteral("Muster \"A\" Test.png")), qPrintable(question));
  QVERIFY(ReadFile(dir_.filePath(QStringLiteral("Muster \"A\" Test.png"))) != "alt");
  // Still two files: the second save under the same name replaced the first and added none.
  QCOMPARE(FilesInDir().size(), 2);
}

void TestWindowAdditions::dialogsShowSizesAndDatesInGerman() {
  // Whatever the environment's locale: Qt's own file model words them in the system's.
  const QString fileName = dir_.filePath(QStringLiteral("groß.png"));
  // 116 000 bytes are 116 000 / 1024 = 113.28 KiB, which the size column must show with a decimal
  // comma.
  WriteFile(fileName, QByteArray(116'000, 'x'));
  QFile file(fileName);
  // Setting a file's time needs an open file. ReadWrite keeps the content, whereas WriteOnly would
  // cut the file to zero bytes and spoil the size checked below.
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(19, 45)), QFileDevice::FileModificationTime));
  file.close();
  QFileSystemModel model;
  model.setRootPath(dir_.path());
  const QModelIndex name = model.index(fileName);
  // Qt's file model gathers the details of files on a thread of its own, so the size is waited for
  // before the texts are compared.
  QTRY_COMPARE(model.size(name), qint64(116'000));
  // The model's columns are name, size, type and date, counted from 0: 1 is the size and 3 the
  // date of the last change.
  QCOMPARE(DetailText(model, name.siblingAtColumn(1)), QStringLiteral("113,28 KiB"));
  QCOMPARE(DetailText(model, name.siblingAtColumn(3)), QStringLiteral("16.12.26 19:45"));
  QVERIFY(DetailText(model, name.siblingAtColumn(0)).isNull());  // names and types stay Qt's
  QVERIFY(DetailText(model, name.siblingAtColumn(2)).isNull());
}

void TestWindowAdditions::saveFailuresAreWordedInGerman_data() {
  QTest::addColumn<int>("failure");  // a WriteFailure
  QTest::addColumn<int>("errorNumber");
  QTest::addColumn<QString>("reason");

  // The same error number can read differently depending on the step that failed: EIO has one text
  // for creating the file and another for writing it.
  const int create = int(WriteFailure::CannotCreate), write = int(WriteFailure::CannotWrite);
  QTest::newRow("unknown extension") << int(WriteFailure::UnknownExtension) << 0
                                     << "Bitte als .png, .jpg oder .bmp speichern.";
  QTest::newRow("no permission") << create << EACCES << "Es fehlt die Berechtigung, in diesen Ordner zu schreiben.";
  QTest::newRow("not permitted") << create << EPERM << "Es fehlt die Berechtigung, in diesen Ordner zu schreiben.";
  QTest::newRow("read-only") << create << EROFS << "Der Ordner ist schreibgeschützt.";
  QTest::newRow("disk full") << write << ENOSPC << "Auf dem Datenträger ist kein Platz mehr.";
  QTest::newRow("quota") << write << EDQUOT << "Auf dem Datenträger ist kein Platz mehr.";
  QTest::newRow("no folder") << create << ENOENT << "Den Ordner gibt es nicht.";
  QTest::newRow("a file as folder") << create << ENOTDIR << "Den Ordner gibt es nicht.";
  QTest::newRow("a folder of that name") << write << EISDIR << "Es gibt dort einen Ordner mit diesem Namen.";
  QTest::newRow("name too long") << create << ENAMETOOLONG << "Der Name ist zu lang.";
  // An error number without a wording of its own falls back to a general text for the step, with
  // the number in brackets. It is filled in from the constant because its value depends on the
  // system. With number 0 the brackets are left out.
  QTest::newRow("other, creating") << create << EIO << QString("Die Datei lässt sich dort nicht anlegen (Systemfehler %1).").arg(EIO);
  QTest::newRow("other, writing") << write << EIO << QString("Beim Schreiben ging etwas schief (Systemfehler %1).").arg(EIO);
  QTest::newRow("writing, no number") << write << 0 << "Beim Schreiben ging etwas schief.";
  QTest::newRow("encoder") << int(WriteFailure::EncoderFailed) << 0
                           << "Das Bild ließ sich nicht in das Dateiformat umwandeln.";
}

void TestWindowAdditions::saveFailuresAreWordedInGerman() {
  QFETCH(int, failure);
  QFETCH(int, errorNumber);
  QFETCH(QString, reason);

  const QString fileName = QStringLiteral("/ordner/mit %2/Müster.png");  // a placeholder stays as it is
  const PictureWriteError error(WriteFailure(failure), QFile::encodeName(fileName).toStdString(), errorNumber,
                                "Cannot write file");
  const QString text = SaveFailureText(error);
  // Both values are filled in by a single call to arg(), which does not search inserted text
  // again. Two chained calls would put the reason into the "%2" of the folder's name.
  QCOMPARE(text, QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2").arg(fileName, reason));
  QCOMPARE(FailureReportMessage(text.toUtf8().constData()), text);  // the report adds no second full stop
}

void TestWindowAdditions::aSavedFileWhoseFolderWasNotSyncedIsReportedAsSaved() {
  const QString fileName = QStringLiteral("/ordner/Müster.png");
  // The error number is passed in, but the expected text leaves it out: the file itself is there,
  // so the message must begin by saying that it was saved.
  const PictureWriteError error(WriteFailure::FolderNotSynced, QFile::encodeName(fileName).toStdString(), EIO,
                                "File is saved");
  QCOMPARE(SaveFailureText(error), QStringLiteral("Die Datei „/ordner/Müster.png“ ist gespeichert, übersteht aber "
                                                  "vielleicht keinen Stromausfall: Ihr Ordner ließ sich nicht auf "
                                                  "den Datenträger schreiben."));
}

void TestWindowAdditions::pictureFailuresAreWordedInGerman() {
  // Each refusal as the picture sources throw it.
  const std::vector<std::uint8_t> text{'t', 'e', 'x', 't'};
  // Where a limit has a check of its own, the row calls it with a value beyond the limit, so no
  // huge picture has to be built: 60000 × 60000 is 3.6 billion pixels against 134 217 728 allowed.
  // Other rows throw the error themselves or hand a decoder four bytes of text. The memory row
  // goes one byte over 1024 MiB and must read 1025 MiB, rounded up, so that the message does not
  // seem to contradict itself.
  const struct {
    const char* name;
    std::function<void()> call;
    // The rule shows in the rows further down: "Bitmap image is not valid" gains a full stop,
    // while the text ending in a closing bracket is left as it is.
    QString shown;  // after the report's full stop rule
  } rows[] = {
      {"too many pixels", [] { CheckPictureSize(60000, 60000); },
       "Das Bild ist zu groß: 60000 × 60000 Pixel (höchstens 134 217 728 Pixel)."},
      {"too much memory", [] { CheckLoadMemory(16384, 16384, kMaxLoadBytes + 1); },
       "Das Bild braucht zu viel Arbeitsspeicher: 16384 × 16384 Pixel (1025 MiB, höchstens 1024 MiB). "
       "Bitte ein kleineres Bild öffnen."},
      {"file too large", [] { CheckPictureFileSize("/fotos/groß.jpg", kMaxPictureFileBytes + 1); },
       "Die Datei „/fotos/groß.jpg“ ist zu groß (mehr als 1 GiB)."},
      {"too many scans", [] { throw PictureError(PictureFailure::TooManyScans, "", {.limit = kMaxJpegScans}); },
       "Das JPEG-Bild besteht aus zu vielen Scans (mehr als 500); es ist wohl beschädigt."},
      {"too much work", [] { CheckJpegWork(16384, 8192, {.scans = 71, .blocks = kMaxJpegWorkBlocks + 1}); },
       "Das Bild ist zu aufwendig zu entpacken: 16384 × 8192 Pixel in 71 Scans. "
       "Bitte das Bild mit einem anderen Programm neu speichern."},
      {"out of memory", [] { throw LoadOutOfMemory(); },
       "Für dieses Bild reicht der Arbeitsspeicher nicht. Bitte andere Programme schließen oder ein kleineres "
       "Bild öffnen."},
      {"no PNG", [&] { DecodePng(text); }, "Die Datei ist kein gültiges PNG-Bild, oder sie ist beschädigt."},
      {"PNG rows too narrow", [] { CheckPngRowWork(1, 134217728, PngDecodeWork(1, 134217728, 24, false)); },
       "Das Bild ist zu aufwendig zu entpacken: 1 × 134217728 Pixel in Zeilen von nur 1 Pixel Breite. "
       "Bitte das Bild mit einem anderen Programm neu speichern."},
      {"too much PNG data", [] { throw PictureError(PictureFailure::PngTooMuchData, "", {.width = 1, .height = 1,
                                                                                         .amount = 1048584}); },
       "Das Bild ist zu aufwendig zu entpacken: 1 × 1 Pixel aus mehr als 1 048 584 Byte PNG-Daten. "
       "Bitte das Bild mit einem anderen Programm neu speichern."},
      // The messages the window has always shown stay as they are.
      {"no JPEG", [&] { DecodeJpeg(text); }, "JPEG error #53."},
      {"no bitmap", [] { throw PictureError(PictureFailure::BitmapNotValid, "Bitmap image is not valid"); },
       "Bitmap image is not valid."},
      {"unknown extension", [] {
         // The extension alone decides the refusal, so no such file has to exist.
         PictureHolder holder(1, 1);
         LoadPictureFile("bild.tif", holder);
       }, "Unknown picture file extension (.tif)"},
      {"cannot open", [] {
         PictureHolder holder(1, 1);
         LoadPictureFile("/fehlt/bild.bmp", holder);
       }, "Cannot open file /fehlt/bild.bmp."},
  };
  for (const auto& row : rows) {
    // Runs the call as the window runs its own handlers: the exception is caught there and its
    // text ends up in reports_. Exactly one report per row is expected, and the list is cleared
    // before the next.
    form_->RunHandler([&] { row.call(); });
    QVERIFY2(reports_.size() == 1 && reports_.first() == row.shown,
             qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(row.name), reports_.join('|'))));
    reports_.clear();
  }

  // Running out of memory anywhere else, and in an export.
  form_->RunHandler([] { throw std::bad_alloc(); });
  // The list was cleared after the last row, so entry 0 is this report. A plain std::bad_alloc
  // gets a text that mentions no picture, unlike LoadOutOfMemory in the table above.
  QCOMPARE(reports_.value(0), QStringLiteral("Dafür reicht der Arbeitsspeicher nicht. "
                                             "Bitte andere Programme schließen und es noch einmal versuchen."));
  QCOMPARE(ExportOutOfMemoryText(), QStringLiteral("Für diesen Export reicht der Arbeitsspeicher nicht. "
                                                   "Bitte einen kleineren Maßstab oder eine kleinere Größe wählen."));
}

void TestWindowAdditions::failedSaveLeavesNoFileAndReports_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("existing");  // "" none, "folder" of the chosen name
  QTest::addColumn<QString>("reason");    // the report's German reason

  // The folder "fehlt" is never created; the save must not create it either.
  QTest::newRow("missing folder") << "fehlt/muster.png" << "" << "Den Ordner gibt es nicht.";
  QTest::newRow("a folder of that name") << "ordner.png" << "folder" << "Es gibt dort einen Ordner mit diesem Namen.";
}

void TestWindowAdditions::failedSaveLeavesNoFileAndReports() {
  QFETCH(QString, chosen);
  QFETCH(QString, existing);
  QFETCH(QString, reason);

  const QString fileName = dir_.filePath(chosen);
  if (existing == "folder") QVERIFY(QDir(dir_.path()).mkdir(chosen));
  // Listed after the obstacle has been made, so that the comparison below finds just what the save
  // itself leaves behind, hidden temporary files included.
  const QStringList before = FilesInDir();

  SaveAs(fileName, 0);
  QCOMPARE(reports_, QStringList{QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2").arg(fileName, reason)});
  QCOMPARE(FilesInDir(), before);
  if (existing == "folder") QVERIFY(QFileInfo(fileName).isDir());

  // The program goes on: the next save works.
  SaveAs(dir_.filePath(QStringLiteral("danach.png")), 0);
  // The count of 1 is the report of the failed save above; the good save adds none.
  QCOMPARE(reports_.size(), 1);
  QVERIFY(QFileInfo::exists(dir_.filePath(QStringLiteral("danach.png"))));
}

void TestWindowAdditions::copyPutsThePatternOnTheClipboard() {
  for (int fields : {36, 16}) {
    ShowPattern(fields);
    // Emptied first, so that the picture found afterwards can only come from this copy.
    QGuiApplication::clipboard()->clear();
    form_->Commands->CopyAction()->trigger();  // as the menu entry does
    const QImage copied = QGuiApplication::clipboard()->image();
    const std::string mismatch = PictureMismatch(copied, form_->PBlinks->Backing());
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    // 96 dpi, as a saved pattern says.
    QCOMPARE(copied.dotsPerMeterX(), 3780);
    QCOMPARE(copied.dotsPerMeterY(), 3780);
  }
}

void TestWindowAdditions::dropsReachTheWindowOverEveryControl() {
  // Qt hands a drag to the innermost widget under it that takes drops.
  QWidget* const controls[] = {form_->PBrechts, form_->PBlinks, form_->Liste->viewport(), form_->Button1,
                               form_->auswahl1->Button(0), form_->Panel1};
  for (QWidget* control : controls) {
    // Climbs from the control to the first widget that takes drops. A control that took them
    // itself would end the walk early and keep the drag from the window; if none did, the walk
    // would end at null. Either way the comparison fails.
    QWidget* target = control;
    while (target && !target->acceptDrops()) target = target->parentWidget();
    QCOMPARE(target, form_.get());
  }
}

void TestWindowAdditions::droppedPictureLoads_data() {
  QTest::addColumn<QStringList>("files");  // name:kind, kind bitmap, png, translucent or felsendom (JPEG)
  QTest::addColumn<QString>("expect");     // bitmap, translucent or felsendom

  QTest::newRow("bitmap, upper case") << QStringList{"KLEIN.BMP:bitmap"} << "bitmap";
  // The rows with a misleading name or no extension at all expect the picture that the content
  // gives, so the loader must go by the bytes and not by the name.
  QTest::newRow("jpeg") << QStringList{"foto.jpg:felsendom"} << "felsendom";
  QTest::newRow("a JPEG named otherwise") << QStringList{"foto.png:felsendom"} << "felsendom";
  QTest::newRow("png") << QStringList{"klein.png:png"} << "bitmap";
  QTest::newRow("a PNG named otherwise") << QStringList{"klein.jpg:png"} << "bitmap";
  QTest::newRow("png with alpha, over white") << QStringList{"durchsichtig.png:translucent"} << "translucent";
  QTest::newRow("a bitmap named otherwise") << QStringList{"klein:bitmap"} << "bitmap";
  // Only the first of several files is loaded, and the single redraw checked in the test shows
  // that the second does not follow it.
  QTest::newRow("several: the first") << QStringList{"klein.bmp:bitmap", "foto.jpg:felsendom"} << "bitmap";
}

namespace {

// The four colours with alpha 255, 0, 128 and 77, as Qt's PNG writer stores them.
QImage Translucent() {
  // ARGB32 keeps the colour apart from the alpha. A premultiplied format would lose the colour of
  // the pixel with alpha 0 and round that of the others.
  QImage image = CopyOf(mosalith::testing::FourColours(PixelDepth::Bits24)).convertToFormat(QImage::Format_ARGB32);
  const int alphas[] = {255, 0, 128, 77};
  // Goes through the 2 × 2 pixels row by row: i = 2 gives column 0 of row 1.
  for (int i = 0; i < 4; ++i) {
    const QRgb c = image.pixel(i % 2, i / 2);
    image.setPixel(i % 2, i / 2, qRgba(qRed(c), qGreen(c), qBlue(c), alphas[i]));
  }
  return image;
}

// Translucent() laid over white, rounded to nearest.
RasterImage TranslucentOverWhite() {
  const QImage translucent = Translucent();
  return mosalith::testing::ImageFrom(2, 2, [&](int x, int y) {
    const QRgb c = translucent.pixel(x, y);
    const auto over = [a = qAlpha(c)](int v) {
      // Each channel is mixed with white by its alpha. A channel of 0 with alpha 128 gives 255 ×
      // 127 / 255 = 127, and with alpha 77 it gives 178; with alpha 0 the result is 255 whatever
      // the colour was.
      return static_cast<std::uint8_t>(std::lround((v * a + 255.0 * (255 - a)) / 255.0));
    };
    return Rgb{over(qRed(c)), over(qGreen(c)), over(qBlue(c))};
  });
}

}  // namespace

void TestWindowAdditions::droppedPictureLoads() {
  QFETCH(QStringList, files);
  QFETCH(QString, expect);

  const RasterImage four = mosalith::testing::FourColours(PixelDepth::Bits24);
  QStringList paths;
  for (const QString& file : files) {
    // The part behind the colon says what to write, the part before it is the file's name;
    // "klein.jpg:png" writes PNG data into klein.jpg.
    const QString kind = file.section(':', 1);
    paths << dir_.filePath(file.section(':', 0, 0));
    if (kind == "bitmap") {
      QVERIFY(CopyOf(four).save(paths.last(), "BMP"));
    } else if (kind == "png") {
      QVERIFY(CopyOf(four).save(paths.last(), "PNG"));
    } else if (kind == "translucent") {
      QVERIFY(Translucent().save(paths.last(), "PNG"));
    } else {
      WriteFile(paths.last(), SampleJpeg("puz62"));
    }
  }
  // Noted before the drop, since a dropped picture must not change the file type or the name that
  // the open dialog holds.
  const int filterIndex = form_->LadenD->FilterIndex();
  const QString dialogName = form_->LadenD->FileName();
  const int redraws = form_->PBrechts->RedrawCount();

  QVERIFY(Drop(*Files(paths)));
  // The load may run after the drop event has returned, so this waits for it. It ends only when
  // the count is exactly one higher; an extra redraw would fail it.
  QTRY_COMPARE(form_->PBrechts->RedrawCount(), redraws + 1);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  const RasterImage felsendom = LoadedSample("puz62");
  const RasterImage translucent = TranslucentOverWhite();
  const RasterImage& expected = expect == "bitmap" ? four : expect == "translucent" ? translucent : felsendom;
  const std::string source = FirstMismatch(form_->Image3.Bitmap(), expected);
  QVERIFY2(source.empty(), source.c_str());
  // The views follow: the pattern is that of the new picture.
  QVERIFY(form_->PBrechts->Backing().PixelAt(479, 359) == form_->Image3.Bitmap().PixelAt(
                                                             form_->Image3.Bitmap().Width() - 1,
                                                             form_->Image3.Bitmap().Height() - 1));
  QCOMPARE(form_->LadenD->FilterIndex(), filterIndex);
  QCOMPARE(form_->LadenD->FileName(), dialogName);
}

void TestWindowAdditions::droppedBrokenPictureKeepsTheSource() {
  // Copied before the first drop, so that the end of the test can show that none of the failures
  // touched the picture or its pattern.
  const RasterImage source = CopyOfImage(form_->Image3.Bitmap());
  const RasterImage pattern = CopyOfImage(form_->PBlinks->Backing());
  // Each read as what its first bytes claim; the name plays no part.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* report;
  } broken[] = {
      {"kaputt.png", QByteArray("\xFF\xD8 this is no JPEG"), "JPEG error #"},
      {"kaputt.jpg", QByteArray("BM this is no bitmap"), "Bitmap image is not valid."},
      {"kaputt.bmp", QByteArray("\x89PNG\r\n\x1A\n this is no PNG"), "Die Datei ist kein gültiges PNG-Bild"},
  };
  for (const auto& file : broken) {
    const QString path = dir_.filePath(QString::fromLatin1(file.name));
    WriteFile(path, file.bytes);
    reports_.clear();
    // The first bytes are those of a picture, so the drop itself is accepted; the damage shows
    // only when the picture is loaded.
    QVERIFY(Drop(*Files({path})));
    QTRY_COMPARE(reports_.size(), 1);
    // Only the beginning is compared, because the JPEG report goes on with an error number.
    QVERIFY2(reports_[0].startsWith(QString::fromUtf8(file.report)), qPrintable(reports_[0]));
  }

  // A picture that vanishes while it hovers still drops; its load says why it failed.
  const QString vanished = dir_.filePath(QStringLiteral("weg.bmp"));
  QVERIFY(CopyOf(source).save(vanished, "BMP"));
  const std::unique_ptr<QMimeData> data = Files({vanished});
  const QPoint at = form_->PBrechts->mapTo(form_.get(), QPoint(200, 100));
  // The events are sent one by one and not through Drop(), because the file has to disappear
  // between the enter and the drop.
  QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &enter);
  QVERIFY(enter.isAccepted());
  QVERIFY(QFile::remove(vanished));
  QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &drop);
  QVERIFY(drop.isAccepted());
  // The first report is left from the last broken file, as the list is cleared only at the start
  // of each pass; the second belongs to the vanished picture.
  QTRY_COMPARE(reports_.size(), 2);
  QVERIFY2(reports_[1].contains(vanished), qPrintable(reports_[1]));

  const std::string kept = FirstMismatch(form_->Image3.Bitmap(), source);
  QVERIFY2(kept.empty(), kept.c_str());
  const std::string view = FirstMismatch(form_->PBlinks->Backing(), pattern);
  QVERIFY2(view.empty(), view.c_str());
}

void TestWindowAdditions::savedPatternDropsBackPixelForPixel() {
  ShowPattern(36);
  // A copy is needed: once the saved file is dropped, the view shows the pattern made from it and
  // no longer the one that was saved.
  const RasterImage pattern = CopyOfImage(form_->PBlinks->Backing());
  const QString saved = dir_.filePath(QStringLiteral("muster.png"));
  SaveAs(saved, 0);  // PNG, the first file type
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  const int redraws = form_->PBrechts->RedrawCount();
  QVERIFY(Drop(*Files({saved})));
  // Waits until the new picture is loaded and drawn; before that the comparison would still see
  // the old source.
  QTRY_COMPARE(form_->PBrechts->RedrawCount(), redraws + 1);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  const std::string source = FirstMismatch(form_->Image3.Bitmap(), pattern);
  QVERIFY2(source.empty(), source.c_str());
}

void TestWindowAdditions::dropsOfOtherThingsAreRefused_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("text") << "text";
  QTest::newRow("a file that is no picture, named .jpg") << "not a picture";
  QTest::newRow("an empty file") << "empty";
  QTest::newRow("a file that does not exist") << "missing";
  QTest::newRow("remote address") << "remote";
  QTest::newRow("folder") << "folder";
  QTest::newRow("remote address first, file second") << "remote first";
}

void TestWindowAdditions::dropsOfOtherThingsAreRefused() {
  QFETCH(QString, kind);
  const QString file = dir_.filePath(QStringLiteral("foto.jpg"));
  // Written for every kind, so that the text row and the row with a remote address first name a
  // good picture that does exist. Their refusal then cannot come from a missing file.
  WriteFile(file, SampleJpeg("puz62"));
  QMimeData data;
  if (kind == "text") data.setText(file);
  if (kind == "remote") data.setUrls({QUrl(QStringLiteral("https://example.org/foto.jpg"))});
  if (kind == "folder") data.setUrls({QUrl::fromLocalFile(dir_.path())});
  if (kind == "not a picture") {
    WriteFile(dir_.filePath(QStringLiteral("notiz.jpg")), "Nur ein Text.");
    data.setUrls({QUrl::fromLocalFile(dir_.filePath(QStringLiteral("notiz.jpg")))});
  }
  if (kind == "empty") {
    WriteFile(dir_.filePath(QStringLiteral("leer.bmp")), "");
    data.setUrls({QUrl::fromLocalFile(dir_.filePath(QStringLiteral("leer.bmp")))});
  }
  if (kind == "missing") data.setUrls({QUrl::fromLocalFile(dir_.filePath(QStringLiteral("fehlt.jpg")))});
  if (kind == "remote first") {
    // The first address decides, so the good local file behind it must not be picked up instead.
    data.setUrls({QUrl(QStringLiteral("https://example.org/foto.jpg")), QUrl::fromLocalFile(file)});
  }
  const int redraws = form_->PBrechts->RedrawCount();
  QVERIFY(!Drop(data));

  // Even a drop that comes without an accepted enter loads nothing.
  QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &drop);
  QVERIFY(!drop.isAccepted());
  // Lets a load that was put off until after the event run now; otherwise the unchanged redraw
  // count below would prove little.
  QCoreApplication::processEvents();
  QCOMPARE(form_->PBrechts->RedrawCount(), redraws);
  QVERIFY(reports_.isEmpty());

  // A drag that offers only to move a file is refused too: it would take the file away.
  const std::unique_ptr<QMimeData> moved = Files({file});
  // The file is a good picture this time, so the action offered is the only ground for refusing
  // it.
  QDragEnterEvent enter(QPoint(300, 200), Qt::MoveAction, moved.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &enter);
  QVERIFY(!enter.isAccepted());
}

void TestWindowAdditions::listSortsWithoutRegardToCase() {
  // Entries that compare alike keep the order they came in, whichever call
  // brought them.
  SampleList list(nullptr, 14);
  list.AddSorted({QStringLiteral("b\t1"), QStringLiteral("a\t2")});
  list.AddSorted({QStringLiteral("C\t3"), QStringLiteral("A\t4"), QStringLiteral("B\t5")});
  QStringList shown;
  for (int i = 0; i < list.count(); ++i) shown << list.Entry(i);
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  QCOMPARE(shown, (QStringList{"a\t2", "A\t4", "b\t1", "B\t5", "C\t3"}));
}

void TestWindowAdditions::frameMovesByCtrlArrowKeys_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("shift");
  QTest::addColumn<QPoint>("to");

  QTest::newRow("right") << QPoint(200, 100) << int(Qt::Key_Right) << false << QPoint(201, 100);
  QTest::newRow("left") << QPoint(200, 100) << int(Qt::Key_Left) << false << QPoint(199, 100);
  QTest::newRow("up") << QPoint(200, 100) << int(Qt::Key_Up) << false << QPoint(200, 99);
  QTest::newRow("down") << QPoint(200, 100) << int(Qt::Key_Down) << false << QPoint(200, 101);
  QTest::newRow("ten right") << QPoint(200, 100) << int(Qt::Key_Right) << true << QPoint(210, 100);
  QTest::newRow("ten up") << QPoint(200, 100) << int(Qt::Key_Up) << true << QPoint(200, 90);
  // Clamped to 0..400 and 0..280, as a drag is.
  QTest::newRow("ten right, at 395") << QPoint(395, 7) << int(Qt::Key_Right) << true << QPoint(400, 7);
  QTest::newRow("right, at 400") << QPoint(400, 7) << int(Qt::Key_Right) << false << QPoint(400, 7);
  // Ten steps from 3 would lead to −7, so the frame stops at 0.
  QTest::newRow("ten left, at 3") << QPoint(3, 0) << int(Qt::Key_Left) << true << QPoint(0, 0);
  QTest::newRow("up, at 0") << QPoint(3, 0) << int(Qt::Key_Up) << false << QPoint(3, 0);
  QTest::newRow("ten down, at 275") << QPoint(100, 275) << int(Qt::Key_Down) << true << QPoint(100, 280);
  QTest::newRow("down, at 280") << QPoint(100, 280) << int(Qt::Key_Down) << false << QPoint(100, 280);
}

void TestWindowAdditions::frameMovesByCtrlArrowKeys() {
  QFETCH(QPoint, from);
  QFETCH(int, key);
  QFETCH(bool, shift);
  QFETCH(QPoint, to);
  QTest::mouseClick(form_->auswahl1->Button(5), Qt::LeftButton);
  // Whichever control has the focus, its own keys unchanged: the list keeps
  // its selection and picture, the groups their options.
  const int entry = form_->Liste->ItemIndex();
  const RasterImage source = CopyOfImage(form_->Image3.Bitmap());
  QWidget* const controls[] = {form_->Liste, form_->auswahl1->Button(5), form_->auswahl2->Button(0), form_->Button1};
  for (QWidget* control : controls) {
    // Puts the frame back to the start for each control, as the pass before has moved it.
    probe::SetCutOut(from);
    control->setFocus();
    // Counted after the frame and the focus have been set, so that only the key's own redraw is
    // measured.
    const int redraws = form_->PBrechts->RedrawCount();
    const Qt::KeyboardModifiers keys = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    QTest::keyClick(control, Qt::Key(key), keys);
    // Goes in front of the mismatch texts, so that a failure says which control had the focus.
    const std::string at = control->objectName().toStdString() + " ";
    QCOMPARE(probe::CutOut(), to);
    QCOMPARE(form_->PBrechts->RedrawCount(), redraws + 1);  // once, as a drag's move: also at an edge
    QCOMPARE(QApplication::focusWidget(), control);
    QCOMPARE(form_->Liste->ItemIndex(), entry);
    // Arrow keys normally move the choice within a list or a group of radio buttons, so the entry
    // and both options are checked after each press.
    QCOMPARE(form_->auswahl1->ItemIndex(), 5);
    QCOMPARE(form_->auswahl2->ItemIndex(), 0);
    const std::string picture = FirstMismatch(form_->Image3.Bitmap(), source);
    QVERIFY2(picture.empty(), (at + picture).c_str());
    // Both views as the renderer draws them for the new cut-out.
    const std::string view = FirstMismatch(form_->PBrechts->Backing(), DrawOriginalView(source, to.x(), to.y()));
    QVERIFY2(view.empty(), (at + view).c_str());
    const RasterImage expected = MethodView(form_->DesignShown(), source, to.x(), to.y());
    const std::string pattern = FirstMismatch(form_->PBlinks->Backing(), expected);
    QVERIFY2(pattern.empty(), (at + pattern).c_str());
  }
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

// Written out in place of Qt Test's own macro so that the style can be set between creating the
// application and running the tests.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // One fixed style, so that the controls do not take the look and measures of whatever desktop
  // the tests run on.
  QApplication::setStyle(QStringLiteral("Fusion"));
  // Declared after the application and so destroyed before it, since widgets must not outlive the
  // QApplication.
  TestWindowAdditions test;
  // Returns 0 when all tests pass and otherwise a number above 0, which becomes the program's exit
  // code.
  return QTest::qExec(&test, argc, argv);
}

#include "window_additions_test.moc"
