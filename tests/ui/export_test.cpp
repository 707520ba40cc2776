// "Muster exportieren …" driven headless: the menu entry and the shortcut,
// each control's range and enabling, the friezes' part of the list, the
// preview following every change, written files (with the symmetry
// elements drawn in or not) against mosalith-render pixel for pixel, a
// cancelled export and a failed one.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "pattern/element_overlay.h"
#include "pattern/pattern_unit.h"
#include "pictures/picture_writer.h"
#include "raster/repeat_preview.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"
#include "ui/controls/raster_to_qimage.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/radio_group.h"
#include "ui/controls/sample_list.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/export/export_dialog.h"
#include "ui/export/pattern_export.h"
#include "ui/extras/pattern_commands.h"
#include "ui/extras/picture_drop.h"
#include "ui/window/moform.h"
#include "ui/window/moform_probe.h"

using namespace mosalith;

namespace {

// Runs act on the modal widget of type T as soon as one is up, and closes
// it if act left it open (as a failed check inside act does). Waits at most
// ten seconds, and not beyond the life of the waiter, so that no wait
// outlives the test that began it.
class ModalWaiter : public QObject {
 public:
  template <typename T>
  void WhenModal(std::function<void(T&)> act, int triesLeft = 1000) {
    QTimer::singleShot(10, this, [this, act = std::move(act), triesLeft] {
      if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
        QPointer<T> alive(widget);
        act(*widget);
        if (alive && alive->isVisible()) alive->close();
      } else if (triesLeft > 0) {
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
  if (got.isNull() || expected.isNull()) return QStringLiteral("a picture is missing");
  if (got.size() != expected.size()) {
    return QStringLiteral("%1 x %2, want %3 x %4")
        .arg(got.width()).arg(got.height()).arg(expected.width()).arg(expected.height());
  }
  const QImage a = got.convertToFormat(QImage::Format_RGB32), b = expected.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return QStringLiteral("first difference at (%1, %2)").arg(x).arg(y);
    }
  }
  return QString();
}

QString Render(const QStringList& arguments) {
  QProcess render;
  render.start(QStringLiteral(MOSALITH_RENDER_PROGRAM), arguments);
  if (!render.waitForFinished(60'000) || render.exitCode() != 0) {
    return QStringLiteral("mosalith-render %1 failed: %2")
        .arg(arguments.join(' '), QString::fromLocal8Bit(render.readAllStandardError()));
  }
  return QString();
}

}  // namespace

class TestExport : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void menuEntryAndShortcutOpenTheDialog();
  void controlsKeepTheirRangesAndEnabling();
  void friezesAreAPartOfTheListOneBandHigh();
  void typingAShortNameSelectsTheGroup_data();
  void typingAShortNameSelectsTheGroup();
  void scaleLineSaysWhereTheMotifComesFrom();
  void previewFollowsEachChange();
  void writtenFileEqualsTheRenderer_data();
  void writtenFileEqualsTheRenderer();
  void printChoicesFollowEachOther();
  void printChoicesReachTheFile_data();
  void printChoicesReachTheFile();
  void aSizeTooLargeForTheNamesTypeKeepsTheDialogOpen();
  void longExportShowsProgressAndCancelLeavesNothing();
  void failedExportIsReportedInGerman();

 private:
  // Opens the dialog with Ctrl+Shift+S, lets act work in it and waits until
  // the export is over.
  void Export(const std::function<void(ExportDialog&)>& act);
  // Sets the dialog's choices as a user does; row 0 is the window's method.
  static void Choose(ExportDialog& dialog, int symmetryRow, int scale, int sizeChoice, QSize size = {},
                     bool elements = false);
  QString SampleNumber() const;
  QStringList FilesInDir() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  std::unique_ptr<Tmoform> form_;
  QStringList reports_;
  QString chosenFile_;  // what the save dialog answers; empty: the user cancelled
  int fileDialogs_ = 0;
  QTemporaryDir dir_;
};

void TestExport::init() {
  QVERIFY(dir_.isValid());
  QDir(dir_.path()).removeRecursively();
  QVERIFY(QDir().mkpath(dir_.path()));
  reports_.clear();
  chosenFile_.clear();
  fileDialogs_ = 0;
  form_ = std::make_unique<Tmoform>();
  form_->ShowFailure = [this](const QString& text) { reports_ << text; };
  form_->FileChoice->ChooseFile = [this](const QString&) {
    ++fileDialogs_;
    return ChosenFile{chosenFile_, 0};
  };
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  // A varied cut-out: the frame dragged from (0, 0) to (123, 77).
  QTest::mousePress(form_->PBrechts, Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseMove(form_->PBrechts, QPoint(163, 117));
  QTest::mouseRelease(form_->PBrechts, Qt::LeftButton, {}, QPoint(163, 117));
  QCOMPARE(probe::CutOut(), QPoint(123, 77));
}

void TestExport::cleanup() { form_.reset(); }

void TestExport::Export(const std::function<void(ExportDialog&)>& act) {
  bool opened = false;
  ModalWaiter waiter;
  waiter.WhenModal<ExportDialog>([&](ExportDialog& dialog) {
    opened = true;
    act(dialog);
  });
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));  // the shortcut is the window's
  QTest::keyClick(form_->Liste, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(opened);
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

QString TestExport::SampleNumber() const {
  const QString entry = form_->Liste->Entry(form_->Liste->ItemIndex());
  return entry.mid(entry.indexOf('\t') + 1);
}

void TestExport::menuEntryAndShortcutOpenTheDialog() {
  QAction* action = form_->Commands->ExportAction();
  QCOMPARE(form_->Commands->Menu()->actions().value(2), action);
  QCOMPARE(action->text(), QStringLiteral("Muster exportieren …"));

  // From the menu, and by the shortcut whichever control has the focus.
  int opened = 0;
  const auto look = [&](ExportDialog& dialog) {
    ++opened;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Muster exportieren"));
    QVERIFY(dialog.isModal());
    QVERIFY(dialog.minimumSize() != dialog.maximumSize());  // resizable
    QVERIFY(dialog.SaveButton->isDefault());
    QCOMPARE(dialog.SaveButton->text(), QStringLiteral("Speichern …"));
    QCOMPARE(dialog.CancelButton->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(dialog.focusWidget(), dialog.Symmetry);
    dialog.CancelButton->click();
  };
  ModalWaiter waiter;
  waiter.WhenModal<ExportDialog>(look);
  QMenu* menu = form_->Commands->Menu();
  QTest::mousePress(form_->PBlinks, Qt::RightButton, {}, QPoint(50, 60));
  QTest::mouseRelease(form_->PBlinks, Qt::RightButton, {}, QPoint(50, 60));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  QTRY_COMPARE(opened, 1);

  QWidget* const controls[] = {form_->Liste, form_->auswahl1->Button(3), form_->auswahl2->Button(0), form_->Button1};
  for (QWidget* control : controls) {
    control->setFocus();
    const int before = opened;
    waiter.WhenModal<ExportDialog>(look);
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(control, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(opened, before + 1);
  }
  QCOMPARE(fileDialogs_, 0);
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::controlsKeepTheirRangesAndEnabling() {
  QTest::mouseClick(form_->auswahl1->Button(5), Qt::LeftButton);
  QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);
  Export([&](ExportDialog& dialog) {
    // The list: the window's method first, then the 17 groups, then under
    // their heading the 7 friezes, each named by symbol, orbifold and words.
    QCOMPARE(dialog.Symmetry->count(), 26);
    QCOMPARE(dialog.Symmetry->item(0)->text(), QStringLiteral("Wie im Fenster: Dreieck - Drehung – p6 (632)"));
    QCOMPARE(dialog.Symmetry->item(11)->text(), QStringLiteral("p4m (*442) – Vierteldrehungen und Spiegelungen"));
    QCOMPARE(dialog.Symmetry->item(12)->text(),
             QStringLiteral("p4g (4*2) – Vierteldrehungen, Spiegelachsen neben den Drehpunkten"));
    QCOMPARE(dialog.Symmetry->item(18)->text(), QStringLiteral("Bandornamente"));
    QCOMPARE(dialog.Symmetry->item(18)->flags(), Qt::NoItemFlags);
    QCOMPARE(dialog.Symmetry->item(19)->text(), QStringLiteral("p1 (∞∞) – nur Verschiebungen"));
    QCOMPARE(dialog.Symmetry->item(25)->text(),
             QStringLiteral("p2mm (*22∞) – Spiegelachsen längs und quer, Halbdrehungen an den Kreuzungen"));
    QCOMPARE(dialog.Elements->text(), QStringLiteral("Symmetrieelemente einzeichnen"));
    QVERIFY(!dialog.Elements->isChecked());
    QCOMPARE(dialog.Symmetry->currentRow(), 0);
    QStringList sizes;
    for (int i = 0; i < dialog.Sizes->count(); ++i) sizes << dialog.Sizes->itemText(i);
    QCOMPARE(sizes, QStringList({"Wie im Fenster", "Nahtlose Kachel", "Full HD (1920 × 1080)", "4K (3840 × 2160)",
                                 "A4 hoch (210 × 297 mm)", "A4 quer (297 × 210 mm)", "A3 hoch (297 × 420 mm)",
                                 "A3 quer (420 × 297 mm)", "A2 hoch (420 × 594 mm)", "A2 quer (594 × 420 mm)",
                                 "Letter hoch (8,5 × 11 Zoll)", "Letter quer (11 × 8,5 Zoll)"}));
    // Tab order: Symmetrie, Maßstab, Rapport, Breite, Höhe, Einheit, the
    // sizes, Auflösung, Dateityp, the elements, the buttons.
    dialog.Symmetry->setCurrentRow(17);
    QWidget* expected[] = {dialog.Scale,      dialog.Repeats,  dialog.Width,      dialog.Height,
                           dialog.Units,      dialog.Sizes,    dialog.Resolution, dialog.FileType,
                           dialog.Elements,   dialog.SaveButton, dialog.CancelButton, dialog.Symmetry};
    dialog.Symmetry->setFocus();
    for (QWidget* next : expected) {
      QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
      QCOMPARE(dialog.focusWidget(), next);
    }

    // The window's method: scale 1 and disabled; as in the window, 480 x 480.
    dialog.Symmetry->setCurrentRow(0);
    QVERIFY(!dialog.Scale->isEnabled());
    QCOMPARE(dialog.Scale->value(), 1);
    QCOMPARE(Shown(dialog), QSize(480, 480));
    // A group: 1 to 16; as in the window times the scale.
    dialog.Symmetry->setCurrentRow(17);
    QVERIFY(dialog.Scale->isEnabled());
    QCOMPARE(dialog.Scale->minimum(), 1);
    QCOMPARE(dialog.Scale->maximum(), 16);
    dialog.Scale->setValue(3);
    QCOMPARE(Shown(dialog), QSize(1440, 1440));
    dialog.Symmetry->setCurrentRow(0);
    QCOMPARE(dialog.Scale->value(), 1);

    // Sizes: 1 pixel to 200 inches, a page's longest side (19200 pixels at
    // 96 dpi); a PNG may have 16384 pixels a side, and a larger size cannot
    // be saved as one.
    for (QDoubleSpinBox* side : {dialog.Width, dialog.Height}) {
      QCOMPARE(side->minimum(), 1);
      QCOMPARE(side->maximum(), 19200);
      QCOMPARE(side->decimals(), 0);
      QCOMPARE(side->suffix(), QStringLiteral(" Pixel"));
      side->selectAll();
      QTest::keyClicks(side, QStringLiteral("99999"));
      QVERIFY(side->value() <= 19200);
      side->selectAll();
      QTest::keyClicks(side, QStringLiteral("16385"));
      QVERIFY(!dialog.SaveButton->isEnabled());
      QVERIFY(!dialog.SizeProblem->isHidden());
      QCOMPARE(dialog.SizeProblem->text(),
               QStringLiteral("Ein PNG-, JPEG- oder Bitmap-Bild hat höchstens 16384 Pixel je Seite; größer geht es "
                              "als PDF oder SVG."));
      side->selectAll();
      QTest::keyClicks(side, QStringLiteral("0"));
      side->interpretText();
      QVERIFY(side->value() >= 1);
      side->selectAll();
      QTest::keyClicks(side, QStringLiteral("16384"));
      QVERIFY(dialog.SaveButton->isEnabled());
      QVERIFY(dialog.SizeProblem->isHidden());
    }

    // The seamless tile: the unit's size, the fields disabled, following the design.
    dialog.Symmetry->setCurrentRow(17);  // p6m
    dialog.Scale->setValue(2);
    Choose(dialog, 17, 2, int(SizeChoice::SeamlessTile));
    const PatternPeriod unit = RepeatUnitOfGroup(WallpaperGroup::P6m, 160);
    QCOMPARE(Shown(dialog), QSize(unit.width, unit.height));
    QVERIFY(!dialog.Width->isEnabled());
    QVERIFY(!dialog.Height->isEnabled());
    dialog.Symmetry->setCurrentRow(1);  // p1
    QCOMPARE(Shown(dialog), QSize(160, 160));

    // The fixed sizes, then a size typed: the user's own, shown as such.
    const QSize fixed[] = {{1920, 1080}, {3840, 2160}};
    for (int i = 0; i < 2; ++i) {
      Choose(dialog, 1, 2, int(SizeChoice::FullHd) + i);
      QCOMPARE(Shown(dialog), fixed[i]);
      QVERIFY(dialog.Width->isEnabled());
    }
    dialog.Width->selectAll();
    QTest::keyClicks(dialog.Width, QStringLiteral("640"));
    QCOMPARE(dialog.Sizes->currentIndex(), -1);
    QCOMPARE(dialog.Sizes->currentText(), QString());
    QCOMPARE(dialog.Sizes->placeholderText(), QStringLiteral("Eigene Größe"));
    dialog.Scale->setValue(5);  // the user's own size stays
    QCOMPARE(Shown(dialog), QSize(640, 2160));
    QCOMPARE(QSize(dialog.ExportWidth(), dialog.ExportHeight()), QSize(640, 2160));
  });
  // The choices come back the next time, within this run.
  Export([&](ExportDialog& dialog) {
    QCOMPARE(dialog.Symmetry->currentRow(), 1);
    QCOMPARE(dialog.Scale->value(), 5);
    QCOMPARE(dialog.Sizes->currentIndex(), -1);
    QCOMPARE(Shown(dialog), QSize(640, 2160));
  });
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::friezesAreAPartOfTheListOneBandHigh() {
  QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);  // 36 fields: the window's 480 pixels wide
  Export([&](ExportDialog& dialog) {
    // The arrow keys step over the heading, which cannot be chosen.
    dialog.Symmetry->setCurrentRow(17);
    dialog.Symmetry->setFocus();
    QTest::keyClick(dialog.Symmetry, Qt::Key_Down);
    QCOMPARE(dialog.Symmetry->currentRow(), 19);
    QCOMPARE(dialog.Design().Frieze(), FriezeGroup::P1);
    QTest::keyClick(dialog.Symmetry, Qt::Key_Up);
    QCOMPARE(dialog.Symmetry->currentRow(), 17);
    // A frieze repeats straight along its band only: a textile repeat
    // chosen for a group goes back to "Gerade", and cannot be chosen.
    dialog.Symmetry->setCurrentRow(5);
    dialog.Repeats->setCurrentIndex(int(RepeatLayout::HalfDrop));
    QVERIFY(dialog.Repeats->isEnabled());
    // A frieze's height is its band's, whatever the size chosen; its width follows the choice.
    Choose(dialog, 25, 1, int(SizeChoice::AsInWindow));  // p2mm, two tiles high
    QCOMPARE(dialog.Repeat(), RepeatLayout::Straight);
    QVERIFY(!dialog.Repeats->isEnabled());
    QVERIFY(!dialog.Repeats->toolTip().isEmpty());
    QVERIFY(dialog.Scale->isEnabled());
    QVERIFY(!dialog.Height->isEnabled());
    QCOMPARE(Shown(dialog), QSize(480, 160));
    dialog.Scale->setValue(2);
    QCOMPARE(Shown(dialog), QSize(960, 320));
    Choose(dialog, 25, 2, int(SizeChoice::FullHd));
    QCOMPARE(Shown(dialog), QSize(1920, 320));
    Choose(dialog, 25, 2, int(SizeChoice::A4Landscape));  // 297 mm at 96 dpi: 1123 pixels long
    QCOMPARE(Shown(dialog), QSize(1123, 320));
    Choose(dialog, 24, 2, int(SizeChoice::SeamlessTile));  // p11m: one period, 160 x 320
    QCOMPARE(Shown(dialog), QSize(160, 320));
    QVERIFY(!dialog.Width->isEnabled());
    Choose(dialog, 23, 3, -1, QSize(1000, 999));  // p2mg, a width of one's own
    QCOMPARE(Shown(dialog), QSize(1000, 240));
    QCOMPARE(dialog.Sizes->currentIndex(), -1);
    // Back to a group, the height and the repeat are the user's to set again.
    dialog.Symmetry->setCurrentRow(5);
    QVERIFY(dialog.Height->isEnabled());
    QVERIFY(dialog.Repeats->isEnabled());
    dialog.Elements->setChecked(true);
    dialog.Symmetry->setCurrentRow(22);
  });
  // The frieze and the elements come back next time.
  Export([&](ExportDialog& dialog) {
    QCOMPARE(dialog.Symmetry->currentRow(), 22);
    QCOMPARE(dialog.Design().Frieze(), FriezeGroup::P2);
    QVERIFY(dialog.Elements->isChecked());
    QVERIFY(!dialog.Height->isEnabled());
  });
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::typingAShortNameSelectsTheGroup_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("row");
  const char* const names[] = {"p1",  "p2",  "pm", "pg",  "cm",   "pmm",  "pmg", "pgg", "cmm",
                               "p4",  "p4m", "p4g", "p3", "p3m1", "p31m", "p6",  "p6m"};
  for (int i = 0; i < 17; ++i) QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << i + 1;
  QTest::newRow("capitals") << "P6M" << 17;
}

void TestExport::typingAShortNameSelectsTheGroup() {
  QFETCH(QString, typed);
  QFETCH(int, row);
  Export([&](ExportDialog& dialog) {
    QTest::keyClicks(dialog.Symmetry, typed);
    QCOMPARE(dialog.Symmetry->currentRow(), row);
    QVERIFY(dialog.Design().Group().has_value());
    QCOMPARE(int(*dialog.Design().Group()), row - 1);
  });
}

void TestExport::scaleLineSaysWhereTheMotifComesFrom() {
  // The samples are 480 x 360: the cut-out is 80 x 80 of the photo's pixels.
  Export([&](ExportDialog& dialog) {
    QCOMPARE(dialog.ScaleMeaning->text(),
             QStringLiteral("Das Motiv ist 80 × 80 Pixel groß: genau 80 × 80 Pixel des Fotos (wie im Fenster, aus "
                            "dem Foto in 480 × 360)."));
    Choose(dialog, 3, 2, 0);
    QCOMPARE(dialog.ScaleMeaning->text(),
             QStringLiteral("Das Motiv ist 160 × 160 Pixel groß, aus 80 × 80 Pixeln des Fotos vergrößert."));
  });
  // A camera-sized photo: 4000 x 3000 gives 667 x 667 of its pixels.
  const QString photo = dir_.filePath(QStringLiteral("foto.bmp"));
  WritePictureFile(QFile::encodeName(photo).toStdString(),
                   testing::NoiseImage(4000, 3000, PixelDepth::Bits24, 3));
  form_->Drop->OnDrop(photo);
  Export([&](ExportDialog& dialog) {
    Choose(dialog, 3, 4, 0);
    QCOMPARE(dialog.ScaleMeaning->text(),
             QStringLiteral("Das Motiv ist 320 × 320 Pixel groß, aus 667 × 667 Pixeln des Fotos verkleinert."));
  });
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::previewFollowsEachChange() {
  const RasterImage& picture = form_->Image3.Bitmap();
  Export([&](ExportDialog& dialog) {
    dialog.resize(900, 600);
    // The preview after each change, once its unit is built: the export
    // shrunk to fit the preview area with its aspect kept, from the
    // design's unit.
    const auto check = [&](const char* what) {
      QApplication::processEvents();  // the layout after a resize
      dialog.WaitForPreview();
      const PatternDesign design = dialog.Design();
      const int width = dialog.ExportWidth(), height = dialog.ExportHeight();
      const QSize box = dialog.Preview->contentsRect().size();
      QVERIFY2(box.width() >= 360 && box.height() >= 360, what);
      const PreviewSize size = FitInside(width, height, box.width(), box.height());
      const RasterImage unit = RepeatUnit(design, picture, 123, 77);
      // With the elements, the file they are drawn into, shrunk.
      const QImage expected =
          dialog.Elements->isChecked()
              ? CopyOf([&] {
                  const OverlaidRepeat overlaid = OverlayElements(design, unit, width, height);
                  return ShrunkRepeat(overlaid.unit, overlaid.corner, width, height, size);
                }())
              : CopyOf(ShrunkRepeat(unit, width, height, size));
      const QString mismatch = ImageMismatch(dialog.PreviewImage(), expected);
      QVERIFY2(mismatch.isEmpty(), qPrintable(QString::fromLatin1(what) + ": " + mismatch));
    };
    check("opened");
    Choose(dialog, 10, 1, int(SizeChoice::SeamlessTile));  // p4: 160 x 160, shown as it is
    check("p4 tile");
    QCOMPARE(dialog.PreviewImage().size(), QSize(160, 160));
    dialog.Symmetry->setCurrentRow(16);
    check("p6 tile");
    dialog.Scale->setValue(3);
    check("scale 3");
    Choose(dialog, 16, 3, int(SizeChoice::Uhd4K));
    check("4K");
    QCOMPARE(dialog.PreviewImage().width(), dialog.Preview->contentsRect().width());
    dialog.Height->setValue(16384);
    check("tall");
    dialog.Width->setValue(16384);
    check("16384 square");
    const int smaller = dialog.PreviewImage().width();
    dialog.resize(1400, 1000);
    check("a larger dialog");
    QVERIFY(dialog.PreviewImage().width() > smaller);
    dialog.Symmetry->setCurrentRow(0);
    check("the window's method");
    // The elements drawn in, at the window's size, a group's tile and a frieze's band.
    const QImage plain = dialog.PreviewImage();
    dialog.Elements->setChecked(true);
    check("the window's method with its elements");
    QVERIFY(!ImageMismatch(dialog.PreviewImage(), plain).isEmpty());
    Choose(dialog, 12, 2, int(SizeChoice::SeamlessTile), {}, true);
    check("p4g's tile with its elements");
    Choose(dialog, 23, 1, int(SizeChoice::Uhd4K), {}, true);
    check("a frieze's band with its elements");
    dialog.Elements->setChecked(false);
    check("the elements left out again");
  });
}

void TestExport::writtenFileEqualsTheRenderer_data() {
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

void TestExport::writtenFileEqualsTheRenderer() {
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
    const RasterImage photo = testing::PhotoLike(1000, 700, 9);
    WritePictureFile(QFile::encodeName(fileName).toStdString(), photo);
    form_->Drop->OnDrop(fileName);
    picture = QStringList{fileName};
  }
  QTest::mouseClick(form_->auswahl1->Button(5), Qt::LeftButton);
  QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);  // 36 fields
  chosenFile_ = dir_.filePath(QStringLiteral("export"));
  Export([&](ExportDialog& dialog) {
    Choose(dialog, row, scale, sizeChoice, size, elements);
    dialog.SaveButton->click();
  });
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  QCOMPARE(fileDialogs_, 1);
  const QString written = dir_.filePath(QStringLiteral("export.png"));
  QVERIFY(QFileInfo::exists(written));

  const QString rendered = dir_.filePath(QStringLiteral("rendered.png"));
  const QString failure =
      Render(picture + render + QStringList{"--fields", "36", "--cut", "123,77", "--no-sync", rendered});
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  const QString mismatch = ImageMismatch(QImage(written), QImage(rendered));
  QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestExport::printChoicesFollowEachOther() {
  Export([&](ExportDialog& dialog) {
    QCOMPARE(Items(dialog.Repeats), QStringList({"Gerade", "Halber Versatz senkrecht", "Halber Versatz waagerecht"}));
    QCOMPARE(Items(dialog.Units), QStringList({"Pixel", "mm", "cm"}));
    QCOMPARE(Items(dialog.FileType), QStringList({"PNG", "JPEG", "Bitmap", "PDF", "SVG"}));
    QCOMPARE(dialog.Resolution->value(), 96);
    QCOMPARE(dialog.Resolution->minimum(), 10);
    QCOMPARE(dialog.Resolution->maximum(), 2400);
    QCOMPARE(dialog.Resolution->suffix(), QStringLiteral(" dpi"));
    // The window's method repeats every 160 x 160 pixels: 4,23 cm at 96 dpi.
    QCOMPARE(dialog.UnitSize->text(), QStringLiteral("Der Rapport ist 4,2 × 4,2 cm groß."));

    // The layouts' units: two side by side, two one above the other.
    Choose(dialog, 0, 1, int(SizeChoice::SeamlessTile));
    dialog.Repeats->setCurrentIndex(1);
    QCOMPARE(Written(dialog), QSize(320, 160));
    QCOMPARE(dialog.UnitSize->text(), QStringLiteral("Der Rapport ist 8,5 × 4,2 cm groß."));
    dialog.Repeats->setCurrentIndex(2);
    QCOMPARE(Written(dialog), QSize(160, 320));
    dialog.Repeats->setCurrentIndex(0);

    // A paper's pixels follow the resolution, shown in any unit.
    Choose(dialog, 0, 1, int(SizeChoice::A4Portrait));
    QCOMPARE(Written(dialog), QSize(794, 1123));
    dialog.Resolution->setValue(300);
    QCOMPARE(Written(dialog), QSize(2480, 3508));
    QCOMPARE(Shown(dialog), QSize(2480, 3508));
    QCOMPARE(dialog.UnitSize->text(), QStringLiteral("Der Rapport ist 1,4 × 1,4 cm groß."));
    dialog.Units->setCurrentIndex(1);
    QCOMPARE(dialog.Width->text(), QStringLiteral("210,0 mm"));   // 209,97
    QCOMPARE(dialog.Height->text(), QStringLiteral("297,0 mm"));  // 297,01
    QCOMPARE(Written(dialog), QSize(2480, 3508));
    dialog.Resolution->setValue(150);
    QCOMPARE(Written(dialog), QSize(1240, 1754));
    QCOMPARE(dialog.Sizes->currentIndex(), int(SizeChoice::A4Portrait));

    // A size typed in millimetres keeps its millimetres.
    dialog.Width->selectAll();
    QTest::keyClicks(dialog.Width, QStringLiteral("100"));
    QCOMPARE(dialog.Sizes->currentIndex(), -1);
    QCOMPARE(Written(dialog), QSize(591, 1754));  // 590,55 pixels
    dialog.Resolution->setValue(300);
    QCOMPARE(Written(dialog), QSize(1181, 3508));
    QCOMPARE(dialog.Width->text(), QStringLiteral("100,0 mm"));
    // One shown in pixels keeps its pixels.
    dialog.Units->setCurrentIndex(0);
    QCOMPARE(Shown(dialog), QSize(1181, 3508));
    dialog.Resolution->setValue(600);
    QCOMPARE(Written(dialog), QSize(1181, 3508));
    dialog.Units->setCurrentIndex(2);
    QCOMPARE(dialog.Width->text(), QStringLiteral("5,00 cm"));  // 4,9996
    // Typing one side leaves the other's pixels, which the field may show rounded.
    Choose(dialog, 0, 1, int(SizeChoice::SeamlessTile));
    dialog.Resolution->setValue(2400);
    QCOMPARE(dialog.Height->text(), QStringLiteral("0,17 cm"));  // 160 pixels: 0,1693 cm
    dialog.Width->setValue(1.5);
    QCOMPARE(Written(dialog), QSize(1417, 160));  // 1,5 cm: 1417,3 pixels
    dialog.Units->setCurrentIndex(0);
    dialog.Resolution->setValue(600);
    Choose(dialog, 0, 1, -1, QSize(1181, 3508));
    dialog.Units->setCurrentIndex(2);

    // Handed on as one value.
    dialog.FileType->setCurrentIndex(3);
    const ExportSettings settings = dialog.Settings();
    QCOMPARE(settings.width, 1181);
    QCOMPARE(settings.height, 3508);
    QCOMPARE(settings.dotsPerInch, 600);
    QVERIFY(settings.unit == LengthUnit::Centimetre);
    QVERIFY(settings.repeat == RepeatLayout::Straight);
    QVERIFY(settings.fileType == PictureFileFormat::Pdf);
    dialog.Repeats->setCurrentIndex(2);
  });
  // And they come back the next time.
  Export([&](ExportDialog& dialog) {
    QCOMPARE(dialog.Resolution->value(), 600);
    QCOMPARE(dialog.Units->currentIndex(), 2);
    QCOMPARE(dialog.Repeats->currentIndex(), 2);
    QCOMPARE(dialog.FileType->currentIndex(), 3);
    QCOMPARE(Written(dialog), QSize(1181, 3508));
  });
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::printChoicesReachTheFile_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("scale");
  QTest::addColumn<int>("sizeChoice");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("dpi");
  QTest::addColumn<int>("repeat");
  QTest::addColumn<int>("fileType");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("elements");
  QTest::addColumn<QStringList>("render");

  QTest::newRow("A4 PDF of p6m at 300 dpi")
      << 17 << 2 << int(SizeChoice::A4Portrait) << QSize() << 300 << 0 << 3 << "export.pdf" << false
      << QStringList{"--group", "p6m", "--scale", "2", "--paper", "a4", "--dpi", "300"};
  QTest::newRow("Letter on its side as SVG, half-brick, 150 dpi")
      << 7 << 1 << int(SizeChoice::LetterLandscape) << QSize() << 150 << 2 << 4 << "export.svg" << false
      << QStringList{"--group", "pmg", "--paper", "letter,landscape", "--dpi", "150", "--repeat", "half-brick"};
  QTest::newRow("the method's half-drop tile at 600 dpi")
      << 0 << 1 << int(SizeChoice::SeamlessTile) << QSize() << 600 << 1 << 0 << "export.png" << false
      << QStringList{"--method", "5", "--view", "tile", "--repeat", "half-drop", "--dpi", "600"};
  QTest::newRow("an own size as JPEG at 72 dpi")
      << 13 << 1 << -1 << QSize(500, 400) << 72 << 0 << 1 << "export.jpg" << false
      << QStringList{"--group", "p3", "--size", "500x400", "--dpi", "72"};
  QTest::newRow("the elements drawn into a bitmap at 300 dpi")
      << 12 << 2 << -1 << QSize(640, 480) << 300 << 0 << 2 << "export.bmp" << true
      << QStringList{"--group", "p4g", "--scale", "2", "--size", "640x480", "--dpi", "300", "--overlay", "elements"};
  QTest::newRow("the elements on a PDF page at 120 dpi")
      << 12 << 1 << -1 << QSize(700, 500) << 120 << 0 << 3 << "export.pdf" << true
      << QStringList{"--group", "p4g", "--size", "700x500", "--dpi", "120", "--overlay", "elements"};
  QTest::newRow("the elements of a half-drop")
      << 6 << 1 << -1 << QSize(500, 400) << 96 << 1 << 0 << "export.png" << true
      << QStringList{"--group", "pmm", "--size", "500x400", "--repeat", "half-drop", "--overlay", "elements"};
}

// The export and the renderer write the same file, byte for byte.
void TestExport::printChoicesReachTheFile() {
  QFETCH(int, row);
  QFETCH(int, scale);
  QFETCH(int, sizeChoice);
  QFETCH(QSize, size);
  QFETCH(int, dpi);
  QFETCH(int, repeat);
  QFETCH(int, fileType);
  QFETCH(QString, name);
  QFETCH(bool, elements);
  QFETCH(QStringList, render);

  QTest::mouseClick(form_->auswahl1->Button(5), Qt::LeftButton);
  QTest::mouseClick(form_->auswahl2->Button(1), Qt::LeftButton);  // 36 fields
  chosenFile_ = dir_.filePath(name);
  Export([&](ExportDialog& dialog) {
    dialog.FileType->setCurrentIndex(fileType);
    dialog.Repeats->setCurrentIndex(repeat);
    dialog.Resolution->setValue(dpi);
    Choose(dialog, row, scale, sizeChoice, size, elements);
    dialog.SaveButton->click();
  });
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  const QString rendered = dir_.filePath(QStringLiteral("rendered.") + QFileInfo(name).suffix());
  const QString failure = Render(QStringList{"--sample", SampleNumber()} + render +
                                 QStringList{"--fields", "36", "--cut", "123,77", "--no-sync", rendered});
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  const QByteArray written = FileBytes(chosenFile_);
  QVERIFY(!written.isEmpty());
  QVERIFY(written == FileBytes(rendered));
}

void TestExport::aSizeTooLargeForTheNamesTypeKeepsTheDialogOpen() {
  chosenFile_ = dir_.filePath(QStringLiteral("gross.png"));
  bool stillOpen = false;
  Export([&](ExportDialog& dialog) {
    dialog.FileType->setCurrentIndex(3);  // PDF: 20000 pixels are 66,7 inches at 300 dpi
    dialog.Resolution->setValue(300);
    Choose(dialog, 1, 1, -1, QSize(20000, 100));
    QVERIFY(dialog.SaveButton->isEnabled());
    dialog.SaveButton->click();
    // The name asks for a PNG, which cannot hold it.
    stillOpen = dialog.isVisible();
    QCOMPARE(dialog.FileType->currentIndex(), 0);
    QVERIFY(!dialog.SaveButton->isEnabled());
    QVERIFY(!dialog.SizeProblem->isHidden());
  });
  QVERIFY(stillOpen);
  QCOMPARE(fileDialogs_, 1);
  QCOMPARE(FilesInDir(), QStringList());
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
}

void TestExport::longExportShowsProgressAndCancelLeavesNothing() {
  // A 16384 x 16384 JPEG is among the slowest exports; with the progress
  // shown at once, the cancel below comes long before its end on any machine.
  form_->Export->QuietTime = std::chrono::milliseconds(0);
  chosenFile_ = dir_.filePath(QStringLiteral("riesig.jpg"));
  bool progressShown = false, painted = false;
  QString label;
  ModalWaiter waiter;
  waiter.WhenModal<QProgressDialog>([&](QProgressDialog& progress) {
    progressShown = progress.isVisible();
    label = progress.windowTitle();
    // The window's thread goes on: the pattern view repaints meanwhile.
    form_->PBlinks->OnPaint = [&] { painted = true; };
    form_->PBlinks->repaint();
    QTest::qWait(100);
    QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
  });
  Export([&](ExportDialog& dialog) {
    Choose(dialog, 17, 1, -1, QSize(16384, 16384));
    dialog.SaveButton->click();
  });
  QVERIFY(progressShown);
  QVERIFY(painted);
  QCOMPARE(label, QStringLiteral("Muster exportieren"));
  QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
  QCOMPARE(FilesInDir(), QStringList());

  // A short export shows no progress at all.
  form_->Export->QuietTime = kQuietWriteTime;
  chosenFile_ = dir_.filePath(QStringLiteral("klein.png"));
  progressShown = false;
  waiter.WhenModal<QProgressDialog>([&](QProgressDialog&) { progressShown = true; }, 100);
  Export([&](ExportDialog& dialog) {
    Choose(dialog, 0, 1, int(SizeChoice::AsInWindow));
    dialog.SaveButton->click();
  });
  QTest::qWait(1000);
  QVERIFY(!progressShown);
  QCOMPARE(FilesInDir(), QStringList{QStringLiteral("klein.png")});
}

void TestExport::failedExportIsReportedInGerman() {
  chosenFile_ = dir_.filePath(QStringLiteral("fehlt/muster.png"));
  Export([&](ExportDialog& dialog) { dialog.SaveButton->click(); });
  QCOMPARE(reports_, QStringList{QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: Den Ordner gibt es "
                                                "nicht.")
                                     .arg(chosenFile_)});
  QCOMPARE(FilesInDir(), QStringList());
  // A cancelled save dialog keeps the export dialog open; the window goes on.
  chosenFile_.clear();
  bool stillOpen = false;
  Export([&](ExportDialog& dialog) {
    dialog.SaveButton->click();
    stillOpen = dialog.isVisible();
  });
  QVERIFY(stillOpen);
  chosenFile_ = dir_.filePath(QStringLiteral("danach.png"));
  Export([&](ExportDialog& dialog) { dialog.SaveButton->click(); });
  QCOMPARE(reports_.size(), 1);
  QCOMPARE(FilesInDir(), QStringList{QStringLiteral("danach.png")});
}

QTEST_MAIN(TestExport)
#include "export_test.moc"
