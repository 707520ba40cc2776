// SPDX-License-Identifier: GPL-3.0-or-later
// "Muster exportieren …" driven headless: the dialog beside the window,
// which goes on taking drags, keys and clicks; each control's range,
// enabling and place; the friezes' part of the list; the preview following
// every change of the dialog and of the window, built beside it, the
// newest request only, the symmetry elements drawn in or not; written files
// and the copied command's files against mosalith-render pixel for pixel;
// the design at the press; cancelled and failed exports.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <new>

#include "pattern/element_overlay.h"
#include "pattern/pattern_unit.h"
#include "pattern/repeat_layout.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "raster/repeat_preview.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/radio_group.h"
#include "ui/controls/raster_to_qimage.h"
#include "ui/controls/sample_list.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/dialogs/picture_failure_text.h"
#include "ui/export/export_dialog.h"
#include "ui/export/live_preview.h"
#include "ui/export/pattern_export.h"
#include "ui/export/symmetry_list.h"
#include "ui/extras/pattern_commands.h"
#include "ui/extras/picture_drop.h"
#include "ui/window/moform.h"
#include "ui/window/moform_probe.h"

using namespace mosalith;

namespace {

// Runs act on the modal widget of type T as soon as one is up, and closes
// it if act left it open (as a failed check inside act does). Waits at most
// ten seconds, and not beyond the life of the waiter.
class ModalWaiter : public QObject {
 public:
  // Arm this before the action that opens the dialog: a modal dialog runs its own event loop, so
  // the call that opens it returns only after it has closed, and the timer has to fire inside that
  // loop. If the tries run out nothing is reported, so callers set a flag in act and check it
  // afterwards.
  template <typename T>
  void WhenModal(std::function<void(T&)> act, int triesLeft = 1000) {
    // With this as the timer's context, destroying the waiter drops the pending call, and with it
    // the references to locals that act usually captures.
    QTimer::singleShot(10, this, [this, act = std::move(act), triesLeft] {
      // A modal widget of another type counts as none yet and uses up a try. That lets one waiter
      // look for a progress dialog while the export dialog is still the one in front.
      if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
        // act may close the dialog and so have it destroyed; the guarded pointer turns null then,
        // and the check after act does not touch a dead widget.
        QPointer<T> alive(widget);
        act(*widget);
        if (alive && alive->isVisible()) alive->close();
      } else if (triesLeft > 0) {
        // Each look costs one try of about 10 ms, so the default of 1000 tries gives the ten
        // seconds and 100 tries give about one second.
        WhenModal<T>(act, triesLeft - 1);
      }
    });
  }
};

// The size the fields show, in their unit.
QSize Shown(const ExportDialog& dialog) { return QSize(qRound(dialog.Width->value()), qRound(dialog.Height->value())); }

// The size written, in pixels.
QSize Written(const ExportDialog& dialog) { return QSize(dialog.ExportWidth(), dialog.ExportHeight()); }

QStringList Items(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

QByteArray FileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both pictures pixel for pixel, sizes included; "" when equal.
QString ImageMismatch(const QImage& got, const QImage& expected) {
  // Two null images have the same size, 0 x 0, and would pass as equal below. This catches a file
  // that was not written or cannot be decoded, since QImage's file constructor yields a null image
  // for it.
  if (got.isNull() || expected.isNull()) return QStringLiteral("a picture is missing");
  if (got.size() != expected.size()) {
    return QStringLiteral("%1 x %2, want %3 x %4")
        .arg(got.width()).arg(got.height()).arg(expected.width()).arg(expected.height());
  }
  // Both go to one pixel format first, so files that store the same colours differently still
  // compare equal. Alpha takes no part in the comparison.
  const QImage a = got.convertToFormat(QImage::Format_RGB32), b = expected.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return QStringLiteral("first difference at (%1, %2)").arg(x).arg(y);
    }
  }
  return QString();
}

QString Finished(QProcess& process, const QString& what) {
  if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return QStringLiteral("%1 failed: %2").arg(what, QString::fromLocal8Bit(process.readAllStandardError()));
  }
  return QString();
}

QString Render(const QStringList& arguments) {
  QProcess render;
  render.start(QStringLiteral(MOSALITH_RENDER_PROGRAM), arguments);
  return Finished(render, QStringLiteral("mosalith-render ") + arguments.join(' '));
}

// Runs a command in a POSIX shell in folder, the built mosalith-render first on the path.
QString RunInShell(const QString& command, const QString& folder) {
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(MOSALITH_RENDER_PROGRAM)).absolutePath() +
                                                 QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
  shell.setProcessEnvironment(environment);
  shell.setWorkingDirectory(folder);
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
  return Finished(shell, command);
}

// The preview a dialog of this size must show for the design at the cut-out.
QImage ExpectedPreview(const ExportDialog& dialog, const RasterImage& picture, QPoint cut) {
  const int width = dialog.ExportWidth(), height = dialog.ExportHeight();
  const QSize box = dialog.Preview->contentsRect().size().expandedTo(QSize(360, 360));
  const PreviewSize size = FitInside(width, height, box.width(), box.height());
  const RasterImage unit = UnitInLayout(RepeatUnit(dialog.Design(), picture, cut.x(), cut.y()), dialog.Repeat());
  if (!dialog.Elements->isChecked()) return CopyOf(ShrunkRepeat(unit, width, height, size));
  // With the elements, the file they are drawn into, shrunk.
  const OverlaidRepeat overlaid = OverlayElements(dialog.Design(), unit, width, height, dialog.Repeat());
  return CopyOf(ShrunkRepeat(overlaid.unit, overlaid.corner, width, height, size));
}

RasterImage CopyOfImage(const RasterImage& image) {
  RasterImage copy;
  AssignImage(copy, image);
  return copy;
}

// A preview step that waits while it is held, and notes each request it
// starts. Shared with the steps it makes, which may outlive a test that failed.
struct HeldPreviews {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  std::vector<PreviewRequest> started;
  std::size_t letGo = 0;  // of those started since Hold, let go one at a time

  static std::function<PreviewWorker::Build()> Maker(const std::shared_ptr<HeldPreviews>& self) {
    return [self] {
      return [self, real = PreviewWorker::BuildPreview()](const PreviewRequest& request) {
        {
          std::unique_lock lock(self->mutex);
          self->started.push_back(request);
          self->changed.notify_all();
          const std::size_t index = self->started.size() - 1;
          self->changed.wait(lock, [&] { return !self->held || index < self->letGo; });
        }
        return real(request);
      };
    };
  }
  void Hold() {
    const std::lock_guard lock(mutex);
    held = true;
    started.clear();
    letGo = 0;
  }
  void LetOneGo() {
    const std::lock_guard lock(mutex);
    ++letGo;
    changed.notify_all();
  }
  void Release() {
    const std::lock_guard lock(mutex);
    held = false;
    changed.notify_all();
  }
  std::vector<PreviewRequest> Started() {
    const std::lock_guard lock(mutex);
    return started;
  }
  bool WaitUntilStarted(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return started.size() >= count; });
  }
};

}  // namespace

class TestExport : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void menuEntryAndShortcutOpenTheDialogBesideTheWindow();
  void windowTakesDragsKeysAndClicksWhileTheDialogIsOpen();
  void controlsKeepTheirRangesAndEnabling();
  void controlsKeepTheirPlaceAsTheChoiceChanges();
  void friezesAreAPartOfTheListOneBandHigh();
  void typingAShortNameSelectsTheGroup_data();
  void typingAShortNameSelectsTheGroup();
  void slowTypingStillReachesTheGroup();
  void scaleLineSaysWhereTheMotifComesFrom();
  void previewFollowsEachChange();
  void previewAfterADragEqualsAFreshDialog_data();
  void previewAfterADragEqualsAFreshDialog();
  void newerRequestReplacesAnOlderOne();
  void previewForAnOldPictureIsNeverShown();
  void previewOutOfMemoryLeavesTheWindowGoing();
  void writtenFileAndCopiedCommandEqualTheRenderer_data();
  void writtenFileAndCopiedCommandEqualTheRenderer();
  void printChoicesFollowEachOther();
  void printChoicesReachTheFileAndTheCommand_data();
  void printChoicesReachTheFileAndTheCommand();
  void aSizeTooLargeForTheNamesTypeWritesNothing();
  void dialogStaysOpenAndWritesTheDesignAtThePress();
  void longExportShowsProgressAndCancelLeavesNothing();
  void failedExportIsReportedInGerman();

 private:
  // Opens the dialog with Ctrl+Shift+S from the window; null when it did not open.
  ExportDialog* Open();
  // Closes it with "Schließen" and waits until it is gone.
  void Close();
  // Sets the dialog's choices as a user does; row 0 is the window's method.
  static void Choose(ExportDialog& dialog, int symmetryRow, int scale, int sizeChoice, QSize size = {},
                     bool elements = false);
  // The frame dragged by the pointer from its hold point to one 'by' away.
  void Drag(QPoint by);
  // Saves with "Speichern …" to the chosen file and waits until it is written.
  void SaveAndWait(ExportDialog& dialog);
  QString SampleNumber() const;
  QStringList FilesInDir() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  std::unique_ptr<Tmoform> form_;
  QStringList reports_;
  QString chosenFile_;  // what the save dialog answers; empty: the user cancelled
  std::function<void()> whileChoosing_;  // runs while the save dialog would be open
  int fileDialogs_ = 0;
  QTemporaryDir dir_;
};

void TestExport::init() {
  QVERIFY(dir_.isValid());
  QDir(dir_.path()).removeRecursively();
  QVERIFY(QDir().mkpath(dir_.path()));
  reports_.clear();
  chosenFile_.clear();
  whileChoosing_ = nullptr;
  fileDialogs_ = 0;
  form_ = std::make_unique<Tmoform>();
  form_->ShowFailure = [this](const QString& text) { reports_ << text; };
  form_->FileChoice->ChooseFile = [this](const QString&) {
    ++fileDialogs_;
    if (whileChoosing_) whileChoosing_();
    return ChosenFile{chosenFile_, 0};
  };
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  // A varied cut-out: the frame dragged from (0, 0) to (123, 77).
  probe::SetCutOut(QPoint(0, 0));
  QTest::mousePress(form_->PBrechts, Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseMove(form_->PBrechts, QPoint(163, 117));
  QTest::mouseRelease(form_->PBrechts, Qt::LeftButton, {}, QPoint(163, 117));
  QCOMPARE(probe::CutOut(), QPoint(123, 77));
}

void TestExport::cleanup() { form_.reset(); }

ExportDialog* TestExport::Open() {
  form_->activateWindow();
  if (!QTest::qWaitForWindowActive(form_.get())) return nullptr;  // the shortcut is the window's
  QTest::keyClick(form_->Liste, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ExportDialog* dialog = form_->Export->Dialog();
  if (!dialog || !QTest::qWaitForWindowExposed(dialog)) return nullptr;
  return dialog;
}

void TestExport::Close() {
  ExportDialog* dialog = form_->Export->Dialog();
  QVERIFY(dialog);
  dialog->CloseButton->click();
  QTRY_VERIFY(!form_->Export->Dialog());
}

void TestExport::Choose(ExportDialog& dialog, int symmetryRow, int scale, int sizeChoice, QSize size, bool elements) {
  dialog.Symmetry->setCurrentRow(symmetryRow);
  if (dialog.Scale->isEnabled()) dialog.Scale->setValue(scale);
  dialog.Sizes->setCurrentIndex(sizeChoice);
  emit dialog.Sizes->activated(sizeChoice);
  if (size.isValid()) {
    dialog.Width->setValue(size.width());
    if (dialog.Height->isEnabled()) dialog.Height->setValue(size.height());
  }
  dialog.Elements->setChecked(elements);
}

void TestExport::Drag(QPoint by) {
  const QPoint hold = probe::CutOut() + QPoint(40, 40);
  QTest::mousePress(form_->PBrechts, Qt::LeftButton, {}, hold);
  QTest::mouseMove(form_->PBrechts, hold + by);
  QTest::mouseRelease(form_->PBrechts, Qt::LeftButton, {}, hold + by);
}

void TestExport::SaveAndWait(ExportDialog& dialog) {
  dialog.SaveButton->click();
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Export->Writing(), 60'000);
}

// List entries are a name, a tab and a number: "Adam-Ries-Museum\t93" gives "93". The number is
// read from the current selection, so a test need not know which sample the window started with.
QString TestExport::SampleNumber() const {
  const QString entry = form_->Liste->Entry(form_->Liste->ItemIndex());
  return entry.mid(entry.indexOf('\t') + 1);
}

void TestExport::menuEntryAndShortcutOpenTheDialogBesideTheWindow() {
  QAction* action = form_->Commands->ExportAction();
  QCOMPARE(form_->Commands->Menu()->actions().value(2), action);
  QCOMPARE(action->text(), QStringLiteral("Muster exportieren …"));

  // From the menu: a dialog of its own beside the window, not modal.
  QMenu* menu = form_->Commands->Menu();
  QTest::mousePress(form_->PBlinks, Qt::RightButton, {}, QPoint(50, 60));
  QTest::mouseRelease(form_->PBlinks, Qt::RightButton, {}, QPoint(50, 60));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  QPointer<ExportDialog> dialog = form_->Export->Dialog();
  QVERIFY(dialog);
  QVERIFY(QTest::qWaitForWindowActive(dialog));
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Muster exportieren"));
  QVERIFY(!dialog->isModal());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QVERIFY(dialog->minimumSize() != dialog->maximumSize());  // resizable
  QVERIFY(dialog->SaveButton->isDefault());
  QCOMPARE(dialog->SaveButton->text(), QStringLiteral("Speichern …"));
  QCOMPARE(dialog->CommandButton->text(), QStringLiteral("Befehl kopieren"));
  QCOMPARE(dialog->CloseButton->text(), QStringLiteral("Schließen"));
  QCOMPARE(dialog->focusWidget(), dialog->Symmetry);
  QCOMPARE(dialog->CutOut->text(), QStringLiteral("Ausschnitt: x 123, y 77"));

  // Again, from every control: the same dialog comes to the front.
  QWidget* const controls[] = {form_->Liste, form_->auswahl1->Button(3), form_->auswahl2->Button(0), form_->Button1};
  for (QWidget* control : controls) {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    control->setFocus();
    QTest::keyClick(control, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(form_->Export->Dialog(), dialog.data());
    QVERIFY(QTest::qWaitForWindowActive(dialog));
  }

  // Escape closes it, and the window goes on; the next opening is a new one.
  QTest::keyClick(dialog->Symmetry, Qt::Key_Escape);
  QTRY_VERIFY(!dialog);
  QVERIFY(form_->isVisible());
  QVERIFY(Open());
  QCOMPARE(fileDialogs_, 0);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::windowTakesDragsKeysAndClicksWhileTheDialogIsOpen() {
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  Choose(*dialog, 11, 2, int(SizeChoice::AsInWindow));  // p4m at scale 2
  dialog->WaitForPreview();
  // The window's own events, through the window system as a user's come,
  // so that a modal dialog would block them.
  QWindow* window = form_->windowHandle();
  const auto follows = [&](const char* what) {
    dialog->WaitForPreview();
    const QImage expected = ExpectedPreview(*dialog, form_->Image3.Bitmap(), probe::CutOut());
    const QString mismatch = ImageMismatch(dialog->PreviewImage(), expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(QString::fromLatin1(what) + ": " + mismatch));
    const QPoint cut = probe::CutOut();
    QCOMPARE(dialog->CutOut->text(), QStringLiteral("Ausschnitt: x %1, y %2").arg(cut.x()).arg(cut.y()));
  };

  const QPoint from = form_->PBrechts->mapTo(form_.get(), QPoint(163, 117));
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  QTest::mouseMove(window, from + QPoint(30, -20));
  QTest::mouseMove(window, from + QPoint(60, 40));
  QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(60, 40));
  QCOMPARE(probe::CutOut(), QPoint(183, 117));
  follows("dragged");

  // The keys of the list and the frame's keys, the focus in the window.
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  form_->Liste->setFocus();
  form_->Liste->SetItemIndex(0);
  QTest::keyClick(window, Qt::Key_Down);
  QCOMPARE(form_->Liste->ItemIndex(), 1);
  const std::string azure = testing::FirstMismatch(form_->Image3.Bitmap(), [] {
    PictureHolder holder(480, 360);
    LoadSampleJpeg("puz75", holder);
    return CopyOfImage(holder.Bitmap());
  }());
  QVERIFY2(azure.empty(), azure.c_str());
  follows("the next sample");
  QTest::keyClick(window, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(probe::CutOut(), QPoint(173, 117));
  follows("Ctrl+Shift+Left");

  // The window's method and field count reach the first entry.
  QTest::mouseClick(window, Qt::LeftButton, {}, form_->auswahl1->Button(5)->mapTo(form_.get(), QPoint(8, 8)));
  QTest::mouseClick(window, Qt::LeftButton, {}, form_->auswahl2->Button(1)->mapTo(form_.get(), QPoint(8, 8)));
  QCOMPARE(dialog->Symmetry->item(0)->text(), QStringLiteral("Wie im Fenster: Dreieck - Drehung, 36 Felder – p6 (632)"));
  QCOMPARE(dialog->Width->value(), 960);  // p4m as in the window at scale 2 and 36 fields
  follows("36 fields");
  dialog->Symmetry->setCurrentRow(0);
  follows("the window's method");
  QTest::mouseClick(window, Qt::LeftButton, {}, form_->auswahl1->Button(2)->mapTo(form_.get(), QPoint(8, 8)));
  QCOMPARE(dialog->Symmetry->item(0)->text(), QStringLiteral("Wie im Fenster: Quadrat - Spiegelung, 36 Felder – pmm (*2222)"));
  QVERIFY(dialog->Design() == PatternDesign::OfMethod(kSquareMirror, FieldCount::ThirtySix));
  follows("another method");

  // A dropped picture and one from "Abbildung laden".
  const QString photo = dir_.filePath(QStringLiteral("foto.bmp"));
  WritePictureFile(QFile::encodeName(photo).toStdString(), testing::PhotoLike(640, 480, 4));
  form_->Drop->OnDrop(photo);
  QCOMPARE(form_->Image3.Bitmap().Width(), 640);
  follows("a dropped picture");
  const QString other = dir_.filePath(QStringLiteral("anders.bmp"));
  WritePictureFile(QFile::encodeName(other).toStdString(), testing::PhotoLike(500, 400, 5));
  ModalWaiter waiter;
  waiter.WhenModal<QFileDialog>([&](QFileDialog& open) {
    open.selectNameFilter(open.nameFilters().value(1));
    open.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(other);
    static_cast<QDialog&>(open).accept();
  });
  QTest::mouseClick(window, Qt::LeftButton, {}, form_->Button1->mapTo(form_.get(), QPoint(20, 10)));
  QCOMPARE(form_->Image3.Bitmap().Width(), 500);
  follows("a loaded picture");

  // Saving and copying the window's pattern.
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  chosenFile_ = dir_.filePath(QStringLiteral("fenster.png"));
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(fileDialogs_, 1);
  QVERIFY(QFileInfo::exists(chosenFile_));
  QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(ImageMismatch(QGuiApplication::clipboard()->image(), CopyOf(form_->PBlinks->Backing())), QString());
  QVERIFY(dialog->isVisible());
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::controlsKeepTheirRangesAndEnabling() {
  QTest::mouseClick(form_->auswahl1->Button(5), Qt::LeftButton);
  QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  // The list: the window's method and field count first, then the 17
  // groups, then under their heading the 7 friezes, each named by symbol,
  // orbifold and words.
  QCOMPARE(dialog->Symmetry->count(), 26);
  QCOMPARE(dialog->Symmetry->item(0)->text(), QStringLiteral("Wie im Fenster: Dreieck - Drehung, 36 Felder – p6 (632)"));
  QCOMPARE(dialog->Symmetry->item(11)->text(), QStringLiteral("p4m (*442) – Vierteldrehungen und Spiegelungen"));
  QCOMPARE(dialog->Symmetry->item(12)->text(),
           QStringLiteral("p4g (4*2) – Vierteldrehungen, Spiegelachsen neben den Drehpunkten"));
  QCOMPARE(dialog->Symmetry->item(18)->text(), QStringLiteral("Bandornamente"));
  QCOMPARE(dialog->Symmetry->item(18)->flags(), Qt::NoItemFlags);
  QCOMPARE(dialog->Symmetry->item(19)->text(), QStringLiteral("p1 (∞∞) – nur Verschiebungen"));
  QCOMPARE(dialog->Symmetry->item(25)->text(),
           QStringLiteral("p2mm (*22∞) – Spiegelachsen längs und quer, Halbdrehungen an den Kreuzungen"));
  QCOMPARE(dialog->Elements->text(), QStringLiteral("Symmetrieelemente einzeichnen"));
  QVERIFY(!dialog->Elements->isChecked());
  QCOMPARE(dialog->Symmetry->currentRow(), 0);
  QCOMPARE(Items(dialog->Sizes),
           QStringList({"Wie im Fenster", "Nahtlose Kachel", "Full HD (1920 × 1080)", "4K (3840 × 2160)",
                        "A4 hoch (210 × 297 mm)", "A4 quer (297 × 210 mm)", "A3 hoch (297 × 420 mm)",
                        "A3 quer (420 × 297 mm)", "A2 hoch (420 × 594 mm)", "A2 quer (594 × 420 mm)",
                        "Letter hoch (8,5 × 11 Zoll)", "Letter quer (11 × 8,5 Zoll)"}));
  // Tab order: Symmetrie, Maßstab, Rapport, Breite, Höhe, Einheit, the
  // sizes, Auflösung, Dateityp, the elements, the buttons.
  dialog->Symmetry->setCurrentRow(17);
  QWidget* expected[] = {dialog->Scale,      dialog->Repeats,       dialog->Width,      dialog->Height,
                         dialog->Units,      dialog->Sizes,         dialog->Resolution, dialog->FileType,
                         dialog->Elements,   dialog->CommandButton, dialog->SaveButton, dialog->CloseButton,
                         dialog->Symmetry};
  dialog->Symmetry->setFocus();
  for (QWidget* next : expected) {
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    QCOMPARE(dialog->focusWidget(), next);
  }

  // The window's method: scale 1 and disabled; as in the window, 480 x 480.
  dialog->Symmetry->setCurrentRow(0);
  QVERIFY(!dialog->Scale->isEnabled());
  QCOMPARE(dialog->Scale->value(), 1);
  QCOMPARE(Shown(*dialog), QSize(480, 480));
  // A group: 1 to 16; as in the window times the scale.
  dialog->Symmetry->setCurrentRow(17);
  QVERIFY(dialog->Scale->isEnabled());
  QCOMPARE(dialog->Scale->minimum(), 1);
  QCOMPARE(dialog->Scale->maximum(), 16);
  dialog->Scale->setValue(3);
  QCOMPARE(Shown(*dialog), QSize(1440, 1440));
  dialog->Symmetry->setCurrentRow(0);
  QCOMPARE(dialog->Scale->value(), 1);

  // Sizes: 1 pixel to 200 inches, a page's longest side (19200 pixels at
  // 96 dpi); a PNG may have 16384 pixels a side, and a larger size cannot
  // be saved as one.
  for (QDoubleSpinBox* side : {dialog->Width, dialog->Height}) {
    QCOMPARE(side->minimum(), 1);
    QCOMPARE(side->maximum(), 19200);
    QCOMPARE(side->decimals(), 0);
    QCOMPARE(side->suffix(), QStringLiteral(" Pixel"));
    side->selectAll();
    QTest::keyClicks(side, QStringLiteral("99999"));
    QVERIFY(side->value() <= 19200);
    side->selectAll();
    QTest::keyClicks(side, QStringLiteral("16385"));
    QVERIFY(!dialog->SaveButton->isEnabled());
    QVERIFY(!dialog->SizeProblem->isHidden());
    QCOMPARE(dialog->SizeProblem->text(),
             QStringLiteral("Ein PNG-, JPEG- oder Bitmap-Bild hat höchstens 16384 Pixel je Seite; größer geht es "
                            "als PDF oder SVG."));
    side->selectAll();
    QTest::keyClicks(side, QStringLiteral("0"));
    side->interpretText();
    QVERIFY(side->value() >= 1);
    side->selectAll();
    QTest::keyClicks(side, QStringLiteral("16384"));
    QVERIFY(dialog->SaveButton->isEnabled());
    QVERIFY(dialog->SizeProblem->isHidden());
  }

  // The seamless tile: the unit's size, the fields disabled, following the design.
  Choose(*dialog, 17, 2, int(SizeChoice::SeamlessTile));
  const PatternPeriod unit = RepeatUnitOfGroup(WallpaperGroup::P6m, 160);
  QCOMPARE(Shown(*dialog), QSize(unit.width, unit.height));
  QVERIFY(!dialog->Width->isEnabled());
  QVERIFY(!dialog->Height->isEnabled());
  dialog->Symmetry->setCurrentRow(1);  // p1
  QCOMPARE(Shown(*dialog), QSize(160, 160));

  // The fixed sizes, then a size typed: the user's own, shown as such.
  const QSize fixed[] = {{1920, 1080}, {3840, 2160}};
  for (int i = 0; i < 2; ++i) {
    Choose(*dialog, 1, 2, int(SizeChoice::FullHd) + i);
    QCOMPARE(Shown(*dialog), fixed[i]);
    QVERIFY(dialog->Width->isEnabled());
  }
  dialog->Width->selectAll();
  QTest::keyClicks(dialog->Width, QStringLiteral("640"));
  QCOMPARE(dialog->Sizes->currentIndex(), -1);
  QCOMPARE(dialog->Sizes->currentText(), QString());
  QCOMPARE(dialog->Sizes->placeholderText(), QStringLiteral("Eigene Größe"));
  dialog->Scale->setValue(5);  // the user's own size stays
  QCOMPARE(Shown(*dialog), QSize(640, 2160));
  QCOMPARE(Written(*dialog), QSize(640, 2160));
  Close();
  // The choices come back the next time, within this run.
  dialog = Open();
  QVERIFY(dialog);
  QCOMPARE(dialog->Symmetry->currentRow(), 1);
  QCOMPARE(dialog->Scale->value(), 5);
  QCOMPARE(dialog->Sizes->currentIndex(), -1);
  QCOMPARE(Shown(*dialog), QSize(640, 2160));
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::controlsKeepTheirPlaceAsTheChoiceChanges() {
  // A camera-sized photo gives the scale line its longest texts.
  const QString photo = dir_.filePath(QStringLiteral("foto.bmp"));
  WritePictureFile(QFile::encodeName(photo).toStdString(), testing::NoiseImage(4000, 3000, PixelDepth::Bits24, 3));
  form_->Drop->OnDrop(photo);
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  QWidget* const controls[] = {dialog->Symmetry,   dialog->Scale,      dialog->ScaleMeaning,  dialog->Repeats,
                               dialog->UnitSize,   dialog->Width,      dialog->Height,        dialog->Units,
                               dialog->Sizes,      dialog->Resolution, dialog->FileType,      dialog->Elements,
                               dialog->CutOut,     dialog->Preview,    dialog->CommandButton, dialog->SaveButton,
                               dialog->CloseButton};
  for (const QSize size : {QSize(700, 520), QSize(1100, 800)}) {
    dialog->resize(size);
    QApplication::processEvents();
    QList<QRect> places;
    for (QWidget* control : controls) places << control->geometry();
    const auto stays = [&](const QString& what) {
      QApplication::processEvents();
      for (std::size_t i = 0; i < std::size(controls); ++i) {
        QVERIFY2(controls[i]->geometry() == places[qsizetype(i)],
                 qPrintable(what + ": " + controls[i]->metaObject()->className() + " moved"));
      }
    };
    for (int row = 0; row < dialog->Symmetry->count(); ++row) {
      for (int scale : {1, 2, 7, 16}) {
        Choose(*dialog, row, scale, row % 3 == 0 ? -1 : int(SizeChoice::AsInWindow));
        stays(QStringLiteral("row %1, scale %2").arg(row).arg(scale));
      }
    }
    // The window's longest and shortest first entries.
    for (int method : {kSquareMirrorII, kSquareTurn}) {
      form_->auswahl1->SetItemIndex(method);
      form_->auswahl2->SetItemIndex(method == kSquareTurn ? 0 : 1);
      form_->auswahl2Click(nullptr);
      form_->RunHandler([] {});
      stays(QStringLiteral("method %1").arg(method));
    }
  }
  // The list shows whole rows only, at any height of the dialog.
  for (int height = 480; height < 900; height += 37) {
    dialog->resize(800, height);
    QApplication::processEvents();
    const int rowHeight = dialog->Symmetry->sizeHintForRow(0);
    QVERIFY(dialog->Symmetry->viewport()->height() >= rowHeight);
    QCOMPARE(dialog->Symmetry->viewport()->height() % rowHeight, 0);
  }
  Close();
}

void TestExport::friezesAreAPartOfTheListOneBandHigh() {
  QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);  // 36 fields: the window's 480 pixels wide
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  // The arrow keys step over the heading, which cannot be chosen.
  dialog->Symmetry->setCurrentRow(17);
  dialog->Symmetry->setFocus();
  QTest::keyClick(dialog->Symmetry, Qt::Key_Down);
  QCOMPARE(dialog->Symmetry->currentRow(), 19);
  QCOMPARE(dialog->Design().Frieze(), FriezeGroup::P1);
  QTest::keyClick(dialog->Symmetry, Qt::Key_Up);
  QCOMPARE(dialog->Symmetry->currentRow(), 17);
  // A frieze repeats straight along its band only: a textile repeat
  // chosen for a group goes back to "Gerade", and cannot be chosen.
  dialog->Symmetry->setCurrentRow(5);
  dialog->Repeats->setCurrentIndex(int(RepeatLayout::HalfDrop));
  QVERIFY(dialog->Repeats->isEnabled());
  // A frieze's height is its band's, whatever the size chosen; its width follows the choice.
  Choose(*dialog, 25, 1, int(SizeChoice::AsInWindow));  // p2mm, two tiles high
  QCOMPARE(dialog->Repeat(), RepeatLayout::Straight);
  QVERIFY(!dialog->Repeats->isEnabled());
  QVERIFY(!dialog->Repeats->toolTip().isEmpty());
  QVERIFY(dialog->Scale->isEnabled());
  QVERIFY(!dialog->Height->isEnabled());
  QCOMPARE(Shown(*dialog), QSize(480, 160));
  dialog->Scale->setValue(2);
  QCOMPARE(Shown(*dialog), QSize(960, 320));
  Choose(*dialog, 25, 2, int(SizeChoice::FullHd));
  QCOMPARE(Shown(*dialog), QSize(1920, 320));
  Choose(*dialog, 25, 2, int(SizeChoice::A4Landscape));  // 297 mm at 96 dpi: 1123 pixels long
  QCOMPARE(Shown(*dialog), QSize(1123, 320));
  Choose(*dialog, 24, 2, int(SizeChoice::SeamlessTile));  // p11m: one period, 160 x 320
  QCOMPARE(Shown(*dialog), QSize(160, 320));
  QVERIFY(!dialog->Width->isEnabled());
  Choose(*dialog, 23, 3, -1, QSize(1000, 999));  // p2mg, a width of one's own
  QCOMPARE(Shown(*dialog), QSize(1000, 240));
  QCOMPARE(dialog->Sizes->currentIndex(), -1);
  // Back to a group, the height and the repeat are the user's to set again.
  dialog->Symmetry->setCurrentRow(5);
  QVERIFY(dialog->Height->isEnabled());
  QVERIFY(dialog->Repeats->isEnabled());
  dialog->Elements->setChecked(true);
  dialog->Symmetry->setCurrentRow(22);
  Close();
  // The frieze and the elements come back next time.
  dialog = Open();
  QVERIFY(dialog);
  QCOMPARE(dialog->Symmetry->currentRow(), 22);
  QCOMPARE(dialog->Design().Frieze(), FriezeGroup::P2);
  QVERIFY(dialog->Elements->isChecked());
  QVERIFY(!dialog->Height->isEnabled());
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::typingAShortNameSelectsTheGroup_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("row");
  const char* const names[] = {"p1",  "p2",  "pm", "pg",  "cm",   "pmm",  "pmg", "pgg", "cmm",
                               "p4",  "p4m", "p4g", "p3", "p3m1", "p31m", "p6",  "p6m"};
  for (int i = 0; i < 17; ++i) QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << i + 1;
  QTest::newRow("capitals") << "P6M" << 17;
  QTest::newRow("the window's") << "wie" << 0;
  // The friezes by the names no group begins with; the heading is never landed on.
  QTest::newRow("frieze p11g") << "p11g" << 20;
  QTest::newRow("frieze p1m1") << "P1M" << 21;
  QTest::newRow("frieze p2mg") << "p2m" << 23;
  QTest::newRow("frieze p2mm") << "p2mm" << 25;
  QTest::newRow("the heading") << "Band" << 5;
}

void TestExport::typingAShortNameSelectsTheGroup() {
  QFETCH(QString, typed);
  QFETCH(int, row);
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  dialog->Symmetry->setCurrentRow(5);
  QTest::keyClicks(dialog->Symmetry, typed);
  QCOMPARE(dialog->Symmetry->currentRow(), row);
  const PatternDesign design = dialog->Design();
  QCOMPARE(design.Group().has_value(), row > 0 && row <= 17);
  QCOMPARE(design.Frieze().has_value(), row >= 19);
  if (design.Group()) QCOMPARE(int(*design.Group()), row - 1);
  if (design.Frieze()) QCOMPARE(int(*design.Frieze()), row - 19);
}

void TestExport::slowTypingStillReachesTheGroup() {
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  // 0.6 s from one key to the next: one name.
  for (const char key : {'p', '6', 'm'}) {
    QTest::qWait(600);
    QTest::keyClick(dialog->Symmetry, key);
  }
  QCOMPARE(dialog->Symmetry->currentRow(), 17);
  // A longer pause begins a new name; a name that none has moves nothing.
  QTest::qWait(int(kTypeAheadPause.count()) + 200);
  QTest::keyClicks(dialog->Symmetry, QStringLiteral("p4"));
  QCOMPARE(dialog->Symmetry->currentRow(), 10);
  QTest::keyClicks(dialog->Symmetry, QStringLiteral("x"));
  QCOMPARE(dialog->Symmetry->currentRow(), 10);
}

void TestExport::scaleLineSaysWhereTheMotifComesFrom() {
  // The samples are 480 x 360: the cut-out is 80 x 80 of the photo's pixels.
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  QCOMPARE(dialog->ScaleMeaning->text(),
           QStringLiteral("Das Motiv ist 80 × 80 Pixel groß: genau 80 × 80 Pixel des Fotos (wie im Fenster, aus "
                          "dem Foto in 480 × 360)."));
  Choose(*dialog, 3, 2, 0);
  QCOMPARE(dialog->ScaleMeaning->text(),
           QStringLiteral("Das Motiv ist 160 × 160 Pixel groß, aus 80 × 80 Pixeln des Fotos vergrößert."));
  // A camera-sized photo, loaded while the dialog is open: 4000 x 3000
  // gives 667 x 667 of its pixels.
  const QString photo = dir_.filePath(QStringLiteral("foto.bmp"));
  WritePictureFile(QFile::encodeName(photo).toStdString(), testing::NoiseImage(4000, 3000, PixelDepth::Bits24, 3));
  form_->Drop->OnDrop(photo);
  Choose(*dialog, 3, 4, 0);
  QCOMPARE(dialog->ScaleMeaning->text(),
           QStringLiteral("Das Motiv ist 320 × 320 Pixel groß, aus 667 × 667 Pixeln des Fotos verkleinert."));
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::previewFollowsEachChange() {
  const RasterImage& picture = form_->Image3.Bitmap();
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  dialog->resize(900, 600);
  // The preview after each change, once it is built: the export shrunk to
  // fit the preview area with its aspect kept, from the design's unit.
  const auto check = [&](const char* what) {
    QApplication::processEvents();  // the layout after a resize
    dialog->WaitForPreview();
    QVERIFY2(dialog->PreviewCurrent(), what);
    const QSize box = dialog->Preview->contentsRect().size();
    QVERIFY2(box.width() >= 360 && box.height() >= 360, what);
    const QString mismatch = ImageMismatch(dialog->PreviewImage(), ExpectedPreview(*dialog, picture, {123, 77}));
    QVERIFY2(mismatch.isEmpty(), qPrintable(QString::fromLatin1(what) + ": " + mismatch));
  };
  check("opened");
  Choose(*dialog, 10, 1, int(SizeChoice::SeamlessTile));  // p4: 160 x 160, shown as it is
  check("p4 tile");
  QCOMPARE(dialog->PreviewImage().size(), QSize(160, 160));
  dialog->Symmetry->setCurrentRow(16);
  check("p6 tile");
  dialog->Scale->setValue(3);
  check("scale 3");
  dialog->Repeats->setCurrentIndex(1);  // the half-drop's unit: two side by side
  check("half-drop");
  dialog->Repeats->setCurrentIndex(2);
  check("half-brick");
  dialog->Repeats->setCurrentIndex(0);
  Choose(*dialog, 16, 3, int(SizeChoice::Uhd4K));
  check("4K");
  QCOMPARE(dialog->PreviewImage().width(), dialog->Preview->contentsRect().width());
  dialog->Height->setValue(16384);
  check("tall");
  dialog->Width->setValue(16384);
  check("16384 square");
  const int smaller = dialog->PreviewImage().width();
  dialog->resize(1400, 1000);
  check("a larger dialog");
  QVERIFY(dialog->PreviewImage().width() > smaller);
  dialog->Symmetry->setCurrentRow(0);
  check("the window's method");
  // The elements drawn in, at the window's size, a group's tile and a frieze's band.
  const QImage plain = dialog->PreviewImage();
  dialog->Elements->setChecked(true);
  check("the window's method with its elements");
  QVERIFY(!ImageMismatch(dialog->PreviewImage(), plain).isEmpty());
  Choose(*dialog, 12, 2, int(SizeChoice::SeamlessTile), {}, true);
  check("p4g's tile with its elements");
  dialog->Repeats->setCurrentIndex(1);
  check("p4g's half-drop tile with its elements");
  dialog->Repeats->setCurrentIndex(0);
  Choose(*dialog, 23, 1, int(SizeChoice::Uhd4K), {}, true);
  check("a frieze's band with its elements");
  dialog->Elements->setChecked(false);
  check("the elements left out again");
}

void TestExport::previewAfterADragEqualsAFreshDialog_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("scale");
  QTest::addColumn<int>("sizeChoice");
  QTest::addColumn<bool>("elements");
  QTest::newRow("the window's method") << 0 << 1 << int(SizeChoice::AsInWindow) << false;
  QTest::newRow("p4g at 2") << 12 << 2 << int(SizeChoice::FullHd) << false;
  QTest::newRow("p6m tile at 4") << 17 << 4 << int(SizeChoice::SeamlessTile) << false;
  QTest::newRow("p4g at 2 with its elements") << 12 << 2 << int(SizeChoice::FullHd) << true;
  QTest::newRow("frieze p2mg at 3") << 23 << 3 << int(SizeChoice::AsInWindow) << false;
  QTest::newRow("frieze p2mm at 2 with its elements") << 25 << 2 << int(SizeChoice::A4Landscape) << true;
}

void TestExport::previewAfterADragEqualsAFreshDialog() {
  QFETCH(int, row);
  QFETCH(int, scale);
  QFETCH(int, sizeChoice);
  QFETCH(bool, elements);
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  Choose(*dialog, row, scale, sizeChoice, {}, elements);
  dialog->WaitForPreview();
  const QImage before = dialog->PreviewImage();
  Drag(QPoint(97, 113));
  QCOMPARE(probe::CutOut(), QPoint(220, 190));
  dialog->WaitForPreview();
  const QImage dragged = dialog->PreviewImage();
  QVERIFY(ImageMismatch(dragged, before) != QString());
  QCOMPARE(ImageMismatch(dragged, ExpectedPreview(*dialog, form_->Image3.Bitmap(), {220, 190})), QString());
  Close();
  dialog = Open();
  QVERIFY(dialog);
  dialog->WaitForPreview();
  QCOMPARE(ImageMismatch(dialog->PreviewImage(), dragged), QString());
}

void TestExport::newerRequestReplacesAnOlderOne() {
  const auto held = std::make_shared<HeldPreviews>();
  const auto letGo = qScopeGuard([&] { held->Release(); });  // also when a check fails
  form_->Export->PreviewBuild = HeldPreviews::Maker(held);
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  Choose(*dialog, 12, 2, int(SizeChoice::AsInWindow));
  dialog->WaitForPreview();
  struct Shown {
    QPoint cut;
    bool current;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown;
  dialog->Live().OnShown = [&] {
    const auto& request = dialog->Live().ShownRequest();
    shown.push_back({request ? QPoint(request->cutX, request->cutY) : QPoint(-1, -1), dialog->PreviewCurrent()});
  };
  held->Hold();
  Drag(QPoint(10, 0));  // its preview starts, and waits
  QVERIFY(held->WaitUntilStarted(1));
  Drag(QPoint(10, 0));  // waits for the first, and is replaced by
  Drag(QPoint(10, 5));
  QVERIFY(!dialog->PreviewCurrent());
  held->LetOneGo();
  // The first, outdated when built, is shown meanwhile, and is not current.
  QTRY_COMPARE(shown.size(), std::size_t{1});
  QVERIFY(shown[0] == (Shown{QPoint(133, 77), false}));
  QCOMPARE(ImageMismatch(dialog->PreviewImage(), ExpectedPreview(*dialog, form_->Image3.Bitmap(), {133, 77})),
           QString());
  QVERIFY(!dialog->PreviewCurrent());
  held->Release();
  QTRY_VERIFY(dialog->PreviewCurrent());
  const std::vector<PreviewRequest> started = held->Started();
  QCOMPARE(started.size(), std::size_t{2});
  QCOMPARE(started[0].cutX, 133);
  QCOMPARE(started[1].cutX, 153);
  QVERIFY(shown == (std::vector<Shown>{{QPoint(133, 77), false}, {QPoint(153, 82), true}}));
  QCOMPARE(ImageMismatch(dialog->PreviewImage(), ExpectedPreview(*dialog, form_->Image3.Bitmap(), {153, 82})),
           QString());
}

void TestExport::previewForAnOldPictureIsNeverShown() {
  const auto held = std::make_shared<HeldPreviews>();
  const auto letGo = qScopeGuard([&] { held->Release(); });  // also when a check fails
  form_->Export->PreviewBuild = HeldPreviews::Maker(held);
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  Choose(*dialog, 17, 1, int(SizeChoice::AsInWindow));
  dialog->WaitForPreview();
  std::vector<const RasterImage*> shown;
  dialog->Live().OnShown = [&] {
    const auto& request = dialog->Live().ShownRequest();
    shown.push_back(request ? request->picture.get() : nullptr);
  };
  const RasterImage* const old = dialog->Subject().picture.get();
  held->Hold();
  Drag(QPoint(5, 5));
  QVERIFY(held->WaitUntilStarted(1));
  // Another sample while the old picture's preview is being built.
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  form_->Liste->setFocus();
  form_->Liste->SetItemIndex(0);
  QTest::keyClick(form_->Liste, Qt::Key_Down);
  QCOMPARE(form_->Liste->ItemIndex(), 1);
  const RasterImage* const loaded = dialog->Subject().picture.get();
  QVERIFY(loaded != old);
  held->Release();
  QTRY_VERIFY(dialog->PreviewCurrent());
  QCOMPARE(shown, std::vector<const RasterImage*>{loaded});
  QCOMPARE(ImageMismatch(dialog->PreviewImage(), ExpectedPreview(*dialog, form_->Image3.Bitmap(), {128, 82})),
           QString());
}

void TestExport::previewOutOfMemoryLeavesTheWindowGoing() {
  form_->Export->PreviewBuild = [] {
    return [](const PreviewRequest&) -> RasterImage { throw std::bad_alloc(); };
  };
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  dialog->WaitForPreview();
  const QString why = QStringLiteral("Keine Vorschau: ") + WindowFailureText(std::bad_alloc());
  QCOMPARE(dialog->Preview->text(), why);
  QVERIFY(dialog->PreviewImage().isNull());
  // The window drags on, its pattern drawn as ever; the dialog keeps saying why.
  const int redraws = form_->PBlinks->RedrawCount();
  Drag(QPoint(20, 10));
  QCOMPARE(probe::CutOut(), QPoint(143, 87));
  QCOMPARE(form_->PBlinks->RedrawCount(), redraws + 1);
  dialog->WaitForPreview();
  QCOMPARE(dialog->Preview->text(), why);
  QCOMPARE(dialog->CutOut->text(), QStringLiteral("Ausschnitt: x 143, y 87"));
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::writtenFileAndCopiedCommandEqualTheRenderer_data() {
  QTest::addColumn<int>("row");  // 0 the window's method, else the group's row
  QTest::addColumn<int>("scale");
  QTest::addColumn<int>("sizeChoice");  // -1: width x height typed
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QString>("source");  // "" the sample, else a file dropped
  QTest::addColumn<bool>("elements");   // "Symmetrieelemente einzeichnen"
  QTest::addColumn<QStringList>("render");  // the renderer's options beyond the picture and cut-out

  QTest::newRow("method as in the window") << 0 << 1 << 0 << QSize() << "" << false << QStringList{"--method", "5"};
  QTest::newRow("method, own size") << 0 << 1 << -1 << QSize(701, 333) << "" << false
                                    << QStringList{"--method", "5", "--size", "701x333"};
  QTest::newRow("method, seamless tile") << 0 << 1 << 1 << QSize() << "" << false
                                         << QStringList{"--method", "5", "--view", "tile"};
  for (int scale : {1, 3}) {
    const QString k = QString::number(scale);
    QTest::addRow("pmg at %d", scale) << 7 << scale << -1 << QSize(640, 480) << "" << false
                                      << QStringList{"--group", "pmg", "--scale", k, "--size", "640x480"};
    QTest::addRow("p6m at %d", scale) << 17 << scale << 0 << QSize() << "" << false
                                      << QStringList{"--group", "p6m", "--scale", k};
  }
  QTest::newRow("p31m tile at 2") << 15 << 2 << 1 << QSize() << "" << false
                                  << QStringList{"--group", "p31m", "--scale", "2", "--view", "tile"};
  QTest::newRow("p4g from a photo") << 12 << 2 << 2 << QSize() << "foto.jpg" << false
                                    << QStringList{"--group", "p4g", "--scale", "2", "--size", "1920x1080"};
  QTest::newRow("p3 from a bitmap") << 13 << 4 << -1 << QSize(999, 555) << "foto.bmp" << false
                                    << QStringList{"--group", "p3", "--scale", "4", "--size", "999x555"};
  // Names a shell must be told exactly.
  QTest::newRow("quotes, blanks, umlauts") << 5 << 1 << 0 << QSize() << "Foto 'A' \"B\" $HOME ä `x`.png" << false
                                           << QStringList{"--group", "cm", "--scale", "1"};
  QTest::newRow("a newline and a tab") << 0 << 1 << 0 << QSize() << "Zeile\nzwei\t%s\\n.bmp\n" << false
                                       << QStringList{"--method", "5"};
  // The friezes, and the elements drawn in as --overlay elements draws them.
  QTest::newRow("frieze p2mg at 2") << 23 << 2 << 0 << QSize() << "" << false
                                    << QStringList{"--frieze", "p2mg", "--scale", "2"};
  QTest::newRow("frieze p11m, own width, elements") << 24 << 1 << -1 << QSize(1111, 160) << "" << true
                                                    << QStringList{"--frieze", "p11m", "--size", "1111", "--overlay", "elements"};
  QTest::newRow("method with elements") << 0 << 1 << 0 << QSize() << "" << true
                                        << QStringList{"--method", "5", "--overlay", "elements"};
  QTest::newRow("p4g at 2, elements, own size") << 12 << 2 << -1 << QSize(900, 700) << "foto.jpg" << true
                                                << QStringList{"--group", "p4g", "--scale", "2", "--size", "900x700",
                                                               "--overlay", "elements"};
  QTest::newRow("cmm tile with elements") << 9 << 1 << 1 << QSize() << "" << true
                                          << QStringList{"--group", "cmm", "--view", "tile", "--overlay", "elements"};
}

void TestExport::writtenFileAndCopiedCommandEqualTheRenderer() {
  QFETCH(int, row);
  QFETCH(int, scale);
  QFETCH(int, sizeChoice);
  QFETCH(QSize, size);
  QFETCH(QString, source);
  QFETCH(bool, elements);
  QFETCH(QStringList, render);

  QStringList picture{"--sample", SampleNumber()};
  if (!source.isEmpty()) {
    // A photo of 1000 x 700: neither the view's size nor its aspect.
    const QString fileName = dir_.filePath(source);
    // Written under a plain name, then given its own: the window and the
    // renderer read it by its first bytes.
    const QString suffix = QFileInfo(source).suffix();
    const QString made = dir_.filePath(QStringLiteral("gemacht.") + (suffix == "jpg" || suffix == "png" ? suffix : "bmp"));
    WritePictureFile(QFile::encodeName(made).toStdString(), testing::PhotoLike(1000, 700, 9));
    QVERIFY(QFile::rename(made, fileName));
    form_->Drop->OnDrop(fileName);
    QCOMPARE(form_->Image3.Bitmap().Width(), 1000);
    picture = QStringList{"--", fileName};
  }
  QTest::mouseClick(form_->auswahl1->Button(5), Qt::LeftButton);
  QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);  // 36 fields
  chosenFile_ = dir_.filePath(QStringLiteral("export"));
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  Choose(*dialog, row, scale, sizeChoice, size, elements);
  SaveAndWait(*dialog);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  QCOMPARE(fileDialogs_, 1);
  const QImage written(dir_.filePath(QStringLiteral("export.png")));

  // The renderer told by hand what the choices mean.
  const QString rendered = dir_.filePath(QStringLiteral("rendered.png"));
  const QString failure = Render(render + QStringList{"--fields", "36", "--cut", "123,77", "--no-sync"} + picture +
                                 QStringList{rendered});
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  QCOMPARE(ImageMismatch(written, QImage(rendered)), QString());

  // The command "Befehl kopieren" puts on the clipboard, run by a shell.
  QGuiApplication::clipboard()->clear();
  dialog->CommandButton->click();
  const QString command = QGuiApplication::clipboard()->text();
  QVERIFY(command.startsWith(source.contains('\n') ? QStringLiteral("FILE=") : QStringLiteral("mosalith-render ")));
  QVERIFY(!command.endsWith('\n'));
  const QString folder = dir_.filePath(QStringLiteral("shell"));
  QVERIFY(QDir().mkpath(folder));
  const QString ran = RunInShell(command, folder);
  QVERIFY2(ran.isEmpty(), qPrintable(ran));
  QCOMPARE(ImageMismatch(written, QImage(QDir(folder).filePath(QStringLiteral("muster.png")))), QString());
}

void TestExport::printChoicesFollowEachOther() {
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  QCOMPARE(Items(dialog->Repeats), QStringList({"Gerade", "Halber Versatz senkrecht", "Halber Versatz waagerecht"}));
  QCOMPARE(Items(dialog->Units), QStringList({"Pixel", "mm", "cm"}));
  QCOMPARE(Items(dialog->FileType), QStringList({"PNG", "JPEG", "Bitmap", "PDF", "SVG"}));
  QCOMPARE(dialog->Resolution->value(), 96);
  QCOMPARE(dialog->Resolution->minimum(), 10);
  QCOMPARE(dialog->Resolution->maximum(), 2400);
  QCOMPARE(dialog->Resolution->suffix(), QStringLiteral(" dpi"));
  // The window's method repeats every 160 x 160 pixels: 4,23 cm at 96 dpi.
  QCOMPARE(dialog->UnitSize->text(), QStringLiteral("Der Rapport ist 4,2 × 4,2 cm groß."));

  // The layouts' units: two side by side, two one above the other.
  Choose(*dialog, 0, 1, int(SizeChoice::SeamlessTile));
  dialog->Repeats->setCurrentIndex(1);
  QCOMPARE(Written(*dialog), QSize(320, 160));
  QCOMPARE(dialog->UnitSize->text(), QStringLiteral("Der Rapport ist 8,5 × 4,2 cm groß."));
  dialog->Repeats->setCurrentIndex(2);
  QCOMPARE(Written(*dialog), QSize(160, 320));
  dialog->Repeats->setCurrentIndex(0);

  // A paper's pixels follow the resolution, shown in any unit.
  Choose(*dialog, 0, 1, int(SizeChoice::A4Portrait));
  QCOMPARE(Written(*dialog), QSize(794, 1123));
  dialog->Resolution->setValue(300);
  QCOMPARE(Written(*dialog), QSize(2480, 3508));
  QCOMPARE(Shown(*dialog), QSize(2480, 3508));
  QCOMPARE(dialog->UnitSize->text(), QStringLiteral("Der Rapport ist 1,4 × 1,4 cm groß."));
  dialog->Units->setCurrentIndex(1);
  QCOMPARE(dialog->Width->text(), QStringLiteral("210,0 mm"));   // 209,97
  QCOMPARE(dialog->Height->text(), QStringLiteral("297,0 mm"));  // 297,01
  QCOMPARE(Written(*dialog), QSize(2480, 3508));
  dialog->Resolution->setValue(150);
  QCOMPARE(Written(*dialog), QSize(1240, 1754));
  QCOMPARE(dialog->Sizes->currentIndex(), int(SizeChoice::A4Portrait));

  // A size typed in millimetres keeps its millimetres.
  dialog->Width->selectAll();
  QTest::keyClicks(dialog->Width, QStringLiteral("100"));
  QCOMPARE(dialog->Sizes->currentIndex(), -1);
  QCOMPARE(Written(*dialog), QSize(591, 1754));  // 590,55 pixels
  dialog->Resolution->setValue(300);
  QCOMPARE(Written(*dialog), QSize(1181, 3508));
  QCOMPARE(dialog->Width->text(), QStringLiteral("100,0 mm"));
  // One shown in pixels keeps its pixels.
  dialog->Units->setCurrentIndex(0);
  QCOMPARE(Shown(*dialog), QSize(1181, 3508));
  dialog->Resolution->setValue(600);
  QCOMPARE(Written(*dialog), QSize(1181, 3508));
  dialog->Units->setCurrentIndex(2);
  QCOMPARE(dialog->Width->text(), QStringLiteral("5,00 cm"));  // 4,9996
  // Typing one side leaves the other's pixels, which the field may show rounded.
  Choose(*dialog, 0, 1, int(SizeChoice::SeamlessTile));
  dialog->Resolution->setValue(2400);
  QCOMPARE(dialog->Height->text(), QStringLiteral("0,17 cm"));  // 160 pixels: 0,1693 cm
  dialog->Width->setValue(1.5);
  QCOMPARE(Written(*dialog), QSize(1417, 160));  // 1,5 cm: 1417,3 pixels
  dialog->Units->setCurrentIndex(0);
  dialog->Resolution->setValue(600);
  Choose(*dialog, 0, 1, -1, QSize(1181, 3508));
  dialog->Units->setCurrentIndex(2);

  // Handed on as one value, and as the choice that is written.
  dialog->FileType->setCurrentIndex(3);
  const ExportSettings settings = dialog->Settings();
  QCOMPARE(settings.width, 1181);
  QCOMPARE(settings.height, 3508);
  QCOMPARE(settings.dotsPerInch, 600);
  QVERIFY(settings.unit == LengthUnit::Centimetre);
  QVERIFY(settings.repeat == RepeatLayout::Straight);
  QVERIFY(settings.fileType == PictureFileFormat::Pdf);
  dialog->Repeats->setCurrentIndex(2);
  const ExportChoice choice = dialog->Choice();
  QCOMPARE(choice.size, (PatternSize{1181, 3508}));
  QCOMPARE(choice.dotsPerInch, 600);
  QVERIFY(choice.repeat == RepeatLayout::HalfBrick);
  QVERIFY(choice.fileType == PictureFileFormat::Pdf);
  QVERIFY(!choice.sizeWording.paper);
  QVERIFY((choice.sizeWording.width == Length{.steps = 500, .decimals = 2, .unit = LengthUnit::Centimetre}));
  QVERIFY((choice.sizeWording.height == Length{.steps = 1485, .decimals = 2, .unit = LengthUnit::Centimetre}));
  Choose(*dialog, 0, 1, int(SizeChoice::LetterLandscape));
  QVERIFY((dialog->Choice().sizeWording.paper == PaperSheet{.paper = Paper::Letter, .landscape = true}));
  Choose(*dialog, 0, 1, -1, QSize(10, 20));  // 10 x 20 cm
  Close();
  // And they come back the next time.
  dialog = Open();
  QVERIFY(dialog);
  QCOMPARE(dialog->Resolution->value(), 600);
  QCOMPARE(dialog->Units->currentIndex(), 2);
  QCOMPARE(dialog->Repeats->currentIndex(), 2);
  QCOMPARE(dialog->FileType->currentIndex(), 3);
  QCOMPARE(Written(*dialog), QSize(2362, 4724));
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::printChoicesReachTheFileAndTheCommand_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("scale");
  QTest::addColumn<int>("sizeChoice");
  QTest::addColumn<QSize>("size");  // in the unit
  QTest::addColumn<int>("unit");
  QTest::addColumn<int>("dpi");
  QTest::addColumn<int>("repeat");
  QTest::addColumn<int>("fileType");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("elements");       // "Symmetrieelemente einzeichnen"
  QTest::addColumn<QStringList>("render");  // the renderer told by hand what the choices mean
  QTest::addColumn<QString>("said");        // how the copied command names them

  QTest::newRow("A4 PDF of p6m at 300 dpi")
      << 17 << 2 << int(SizeChoice::A4Portrait) << QSize() << 0 << 300 << 0 << 3 << "export.pdf" << false
      << QStringList{"--group", "p6m", "--scale", "2", "--paper", "a4", "--dpi", "300"}
      << "--group p6m --scale 2 --fields 36 --paper a4 --dpi 300 muster.pdf";
  QTest::newRow("Letter on its side as SVG, half-brick, 150 dpi")
      << 7 << 1 << int(SizeChoice::LetterLandscape) << QSize() << 1 << 150 << 2 << 4 << "export.svg" << false
      << QStringList{"--group", "pmg", "--paper", "letter,landscape", "--dpi", "150", "--repeat", "half-brick"}
      << "--group pmg --scale 1 --fields 36 --repeat half-brick --paper letter,landscape --dpi 150 muster.svg";
  QTest::newRow("the method's half-drop tile at 600 dpi")
      << 0 << 1 << int(SizeChoice::SeamlessTile) << QSize() << 0 << 600 << 1 << 0 << "export.png" << false
      << QStringList{"--method", "5", "--view", "tile", "--repeat", "half-drop", "--dpi", "600"}
      << "--method 5 --fields 36 --repeat half-drop --size 280x240 --dpi 600 muster.png";
  QTest::newRow("an own size as JPEG at 72 dpi")
      << 13 << 1 << -1 << QSize(500, 400) << 0 << 72 << 0 << 1 << "export.jpg" << false
      << QStringList{"--group", "p3", "--size", "500x400", "--dpi", "72"}
      << "--size 500x400 --dpi 72 muster.jpg";
  QTest::newRow("millimetres as a bitmap at 300 dpi")
      << 12 << 2 << -1 << QSize(100, 50) << 1 << 300 << 0 << 2 << "export.bmp" << false
      << QStringList{"--group", "p4g", "--scale", "2", "--size", "100x50mm", "--dpi", "300"}
      << "--size 100x50mm --dpi 300 muster.bmp";
  // 160 pixels at 2400 dpi show as 0,17 cm, which would be 161.
  QTest::newRow("centimetres that are not the pixels")
      << 10 << 1 << int(SizeChoice::SeamlessTile) << QSize() << 2 << 2400 << 0 << 0 << "export.png" << false
      << QStringList{"--group", "p4", "--view", "tile", "--dpi", "2400"} << "--size 160x160 --dpi 2400 muster.png";
  QTest::newRow("a paper in pixels, the default resolution")
      << 1 << 1 << int(SizeChoice::A4Landscape) << QSize() << 0 << 96 << 0 << 3 << "export.pdf" << false
      << QStringList{"--group", "p1", "--paper", "a4,landscape"} << "--fields 36 --paper a4,landscape muster.pdf";
  // The elements drawn in, on a raster file and on pages.
  QTest::newRow("the elements drawn into a bitmap at 300 dpi")
      << 12 << 2 << -1 << QSize(640, 480) << 0 << 300 << 0 << 2 << "export.bmp" << true
      << QStringList{"--group", "p4g", "--scale", "2", "--size", "640x480", "--dpi", "300", "--overlay", "elements"}
      << "--size 640x480 --dpi 300 --overlay elements muster.bmp";
  QTest::newRow("the elements on a PDF page at 120 dpi")
      << 12 << 1 << -1 << QSize(700, 500) << 0 << 120 << 0 << 3 << "export.pdf" << true
      << QStringList{"--group", "p4g", "--size", "700x500", "--dpi", "120", "--overlay", "elements"}
      << "--size 700x500 --dpi 120 --overlay elements muster.pdf";
  QTest::newRow("the elements on an A4 SVG page in millimetres")
      << 9 << 1 << int(SizeChoice::A4Portrait) << QSize() << 1 << 96 << 0 << 4 << "export.svg" << true
      << QStringList{"--group", "cmm", "--paper", "a4", "--overlay", "elements"}
      << "--paper a4 --overlay elements muster.svg";
  QTest::newRow("the elements of a half-drop")
      << 6 << 1 << -1 << QSize(500, 400) << 0 << 96 << 1 << 0 << "export.png" << true
      << QStringList{"--group", "pmm", "--size", "500x400", "--repeat", "half-drop", "--overlay", "elements"}
      << "--repeat half-drop --size 500x400 --overlay elements muster.png";
  // A frieze's size is its length alone: a paper's, in millimetres or in pixels.
  QTest::newRow("a frieze on an A4 length as PDF at 300 dpi")
      << 23 << 2 << int(SizeChoice::A4Landscape) << QSize() << 0 << 300 << 0 << 3 << "export.pdf" << false
      << QStringList{"--frieze", "p2mg", "--scale", "2", "--size", "297mm", "--dpi", "300"}
      << "--frieze p2mg --scale 2 --fields 36 --size 297mm --dpi 300 muster.pdf";
  QTest::newRow("a frieze on a Letter length with its elements")
      << 24 << 1 << int(SizeChoice::LetterPortrait) << QSize() << 0 << 150 << 0 << 0 << "export.png" << true
      << QStringList{"--frieze", "p11m", "--size", "8.5in", "--dpi", "150", "--overlay", "elements"}
      << "--size 8.5in --dpi 150 --overlay elements muster.png";
  QTest::newRow("a frieze in centimetres as SVG")
      << 25 << 1 << -1 << QSize(12, 0) << 2 << 200 << 0 << 4 << "export.svg" << true
      << QStringList{"--frieze", "p2mm", "--size", "12cm", "--dpi", "200", "--overlay", "elements"}
      << "--size 12cm --dpi 200 --overlay elements muster.svg";
  QTest::newRow("a frieze's tile")
      << 20 << 3 << int(SizeChoice::SeamlessTile) << QSize() << 0 << 96 << 0 << 1 << "export.jpg" << false
      << QStringList{"--frieze", "p11g", "--scale", "3", "--view", "tile"}
      << "--frieze p11g --scale 3 --fields 36 --size 480 muster.jpg";
}

// The export, the renderer and the copied command run by a shell write
// the same file, byte for byte.
void TestExport::printChoicesReachTheFileAndTheCommand() {
  QFETCH(int, row);
  QFETCH(int, scale);
  QFETCH(int, sizeChoice);
  QFETCH(QSize, size);
  QFETCH(int, unit);
  QFETCH(int, dpi);
  QFETCH(int, repeat);
  QFETCH(int, fileType);
  QFETCH(QString, name);
  QFETCH(bool, elements);
  QFETCH(QStringList, render);
  QFETCH(QString, said);

  QTest::mouseClick(form_->auswahl1->Button(5), Qt::LeftButton);
  QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);  // 36 fields
  chosenFile_ = dir_.filePath(name);
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  dialog->FileType->setCurrentIndex(fileType);
  dialog->Repeats->setCurrentIndex(repeat);
  dialog->Units->setCurrentIndex(unit);
  dialog->Resolution->setValue(dpi);
  Choose(*dialog, row, scale, sizeChoice, size, elements);
  SaveAndWait(*dialog);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  const QByteArray written = FileBytes(chosenFile_);
  QVERIFY(!written.isEmpty());

  const QString rendered = dir_.filePath(QStringLiteral("rendered.") + QFileInfo(name).suffix());
  const QString failure = Render(QStringList{"--sample", SampleNumber()} + render +
                                 QStringList{"--fields", "36", "--cut", "123,77", "--no-sync", rendered});
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  QVERIFY(written == FileBytes(rendered));

  QGuiApplication::clipboard()->clear();
  dialog->CommandButton->click();
  const QString command = QGuiApplication::clipboard()->text();
  QVERIFY2(command.endsWith(QStringLiteral(" ") + said), qPrintable(command));
  const QString folder = dir_.filePath(QStringLiteral("shell"));
  QVERIFY(QDir().mkpath(folder));
  const QString ran = RunInShell(command, folder);
  QVERIFY2(ran.isEmpty(), qPrintable(ran));
  QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{said.section(' ', -1)});
  QVERIFY2(written == FileBytes(QDir(folder).filePath(said.section(' ', -1))), qPrintable(command));
}

void TestExport::aSizeTooLargeForTheNamesTypeWritesNothing() {
  chosenFile_ = dir_.filePath(QStringLiteral("gross.png"));
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  dialog->FileType->setCurrentIndex(3);  // PDF: 20000 pixels are 66,7 inches at 300 dpi
  dialog->Resolution->setValue(300);
  Choose(*dialog, 1, 1, -1, QSize(20000, 100));
  QVERIFY(dialog->SaveButton->isEnabled());
  dialog->SaveButton->click();
  // The name asks for a PNG, which cannot hold it: the dialog stays as it
  // is, the file type follows the name, and it says why.
  QVERIFY(!form_->Export->Writing());
  QVERIFY(dialog->isVisible());
  QCOMPARE(dialog->FileType->currentIndex(), 0);
  QVERIFY(!dialog->SaveButton->isEnabled());
  QVERIFY(!dialog->SizeProblem->isHidden());
  QCOMPARE(fileDialogs_, 1);
  QCOMPARE(FilesInDir(), QStringList());
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  // Back to PDF, and the same name with its extension: written.
  dialog->FileType->setCurrentIndex(3);
  chosenFile_ = dir_.filePath(QStringLiteral("gross.pdf"));
  SaveAndWait(*dialog);
  QCOMPARE(FilesInDir(), QStringList{QStringLiteral("gross.pdf")});
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::dialogStaysOpenAndWritesTheDesignAtThePress() {
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  Choose(*dialog, 23, 2, int(SizeChoice::AsInWindow), {}, true);  // p2mg at scale 2 from (123, 77), its elements in
  const QStringList atThePress{"--sample", SampleNumber(), "--cut",   "123,77",  "--frieze",
                               "p2mg",     "--scale",      "2",       "--overlay", "elements"};
  // While the file is asked for, and again while it is written, the user
  // drags on, picks another symmetry and leaves out the elements, and picks
  // another sample.
  chosenFile_ = dir_.filePath(QStringLiteral("gedrueckt.png"));
  whileChoosing_ = [this, dialog] {
    Drag(QPoint(50, 60));
    dialog->Symmetry->setCurrentRow(12);
    dialog->Elements->setChecked(false);
  };
  dialog->SaveButton->click();
  QCOMPARE(fileDialogs_, 1);
  Drag(QPoint(-30, 100));
  form_->Liste->SetItemIndex((form_->Liste->ItemIndex() + 1) % form_->Liste->count());
  form_->RunHandler([this] { form_->ListeClick(nullptr); });
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Export->Writing(), 60'000);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  QCOMPARE(probe::CutOut(), QPoint(143, 237));

  const QString rendered = dir_.filePath(QStringLiteral("rendered.png"));
  const QString failure = Render(atThePress + QStringList{"--no-sync", rendered});
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  QCOMPARE(ImageMismatch(QImage(chosenFile_), QImage(rendered)), QString());

  // The dialog is still open, and follows the window for the next export.
  QCOMPARE(form_->Export->Dialog(), dialog);
  QVERIFY(dialog->isVisible());
  QVERIFY(dialog->SaveButton->isEnabled());
  QCOMPARE(dialog->CutOut->text(), QStringLiteral("Ausschnitt: x 143, y 237"));
  dialog->WaitForPreview();
  QCOMPARE(ImageMismatch(dialog->PreviewImage(), ExpectedPreview(*dialog, form_->Image3.Bitmap(), {143, 237})),
           QString());
  whileChoosing_ = nullptr;
  chosenFile_ = dir_.filePath(QStringLiteral("danach.png"));
  SaveAndWait(*dialog);
  QCOMPARE(FilesInDir(), QStringList({"danach.png", "gedrueckt.png", "rendered.png"}));
}

void TestExport::longExportShowsProgressAndCancelLeavesNothing() {
  // A 16384 x 16384 JPEG is among the slowest exports; with the progress
  // shown at once, the cancel below comes long before its end on any machine.
  form_->Export->QuietTime = std::chrono::milliseconds(0);
  chosenFile_ = dir_.filePath(QStringLiteral("riesig.jpg"));
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  Choose(*dialog, 17, 1, -1, QSize(16384, 16384));
  dialog->SaveButton->click();
  QVERIFY(!dialog->SaveButton->isEnabled());  // one write at a time
  QTRY_VERIFY(form_->Export->Writing() && form_->Export->Writing()->Progress());
  QProgressDialog* progress = form_->Export->Writing()->Progress();
  QVERIFY(QTest::qWaitForWindowExposed(progress));
  QCOMPARE(progress->windowTitle(), QStringLiteral("Muster exportieren"));
  QCOMPARE(progress->labelText(), QStringLiteral("Das Muster wird gespeichert …"));
  // Room for the whole title in a title bar's bold face, beside its buttons.
  QFont titleFont = dialog->font();
  titleFont.setBold(true);
  QVERIFY(progress->width() >= QFontMetrics(titleFont).horizontalAdvance(progress->windowTitle()) +
                                   4 * QFontMetrics(titleFont).height());
  // It blocks nothing: the window drags on meanwhile.
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QCOMPARE(progress->parentWidget(), dialog);
  Drag(QPoint(1, 1));
  QCOMPARE(probe::CutOut(), QPoint(124, 78));
  QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Export->Writing(), 60'000);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  QCOMPARE(FilesInDir(), QStringList());
  QVERIFY(dialog->SaveButton->isEnabled());

  // A short export shows no progress at all.
  form_->Export->QuietTime = kQuietWriteTime;
  chosenFile_ = dir_.filePath(QStringLiteral("klein.png"));
  Choose(*dialog, 0, 1, int(SizeChoice::AsInWindow));
  dialog->SaveButton->click();
  bool progressShown = false;
  while (form_->Export->Writing()) {
    progressShown = progressShown || form_->Export->Writing()->Progress();
    QTest::qWait(5);
  }
  QVERIFY(!progressShown);
  QCOMPARE(FilesInDir(), QStringList{QStringLiteral("klein.png")});
}

void TestExport::failedExportIsReportedInGerman() {
  chosenFile_ = dir_.filePath(QStringLiteral("fehlt/muster.png"));
  ExportDialog* dialog = Open();
  QVERIFY(dialog);
  SaveAndWait(*dialog);
  QCOMPARE(reports_, QStringList{QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: Den Ordner gibt es "
                                                "nicht.")
                                     .arg(chosenFile_)});
  QCOMPARE(FilesInDir(), QStringList());
  // A cancelled save dialog writes nothing; the dialog stays open for the next.
  chosenFile_.clear();
  dialog->SaveButton->click();
  QVERIFY(!form_->Export->Writing());
  QVERIFY(dialog->isVisible());
  chosenFile_ = dir_.filePath(QStringLiteral("danach.png"));
  SaveAndWait(*dialog);
  QCOMPARE(reports_.size(), 1);
  QCOMPARE(FilesInDir(), QStringList{QStringLiteral("danach.png")});
}

QTEST_MAIN(TestExport)
#include "export_test.moc"
