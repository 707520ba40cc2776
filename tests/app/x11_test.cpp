// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up under a real X server (Xvfb, no window manager):
// Qt's own command-line options take no effect, Qt's texts are German, the
// window is centred, a burst of real pointer moves, queued while the
// program was busy, redraws once per move, Qt's file dialogs leave no
// settings for the next run, the window has the keyboard from the start and
// again after every dialog and message box, the frame moves by its keys,
// and an export is made with the keyboard alone.
#include <QtTest>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QStyle>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "pattern/pattern_unit.h"
#include "app/toolkit_start.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/panel.h"
#include "ui/controls/sample_list.h"
#include "ui/dialogs/failure_report.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/dialogs/picture_dialog.h"
#include "ui/export/export_dialog.h"
#include "ui/export/pattern_export.h"
#include "ui/window/moform.h"
#include "ui/window/moform_probe.h"

using namespace mosalith;

namespace {

bool germanTexts = false;

// Runs xdotool with the given commands; the server has them when it returns.
bool Xdotool(const QString& commands) {
  return std::system(qPrintable(QStringLiteral("xdotool %1").arg(commands))) == 0;
}

QString WithoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

}  // namespace

class TestX11 : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void shortcutsWorkBeforeAnyClick();
  void commandLineIsIgnored();
  void centredOnTheScreen();
  void toolkitTextsAreGerman();
  void burstOfMovesRedrawsOncePerMove();
  void fileDialogsKeepNothingForTheNextRun();
  void keyboardComesBackAfterDialogs();
  void exportWithTheKeyboardAlone();

 private:
  // Runs `inside` once a modal dialog or message box (of the class, when
  // one is named) is open and active.
  static void WhenModal(std::function<void(QWidget*)> inside, const char* className = nullptr);

  std::unique_ptr<Tmoform> form_;
};

void TestX11::initTestCase() {
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  form_ = std::make_unique<Tmoform>();
  form_->ShowFailure = [](const QString& text) { QFAIL(qPrintable(text)); };
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestX11::cleanupTestCase() { form_.reset(); }

void TestX11::shortcutsWorkBeforeAnyClick() {
  // Real keys, sent before anything has clicked into or activated the window.
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form_->Liste));
  int asked = 0;
  const auto choose = form_->FileChoice->ChooseFile;
  form_->FileChoice->ChooseFile = [&asked](const QString&) {
    ++asked;
    return ChosenFile{};
  };
  QGuiApplication::clipboard()->clear();
  QVERIFY(Xdotool(QStringLiteral("key ctrl+s key ctrl+c")));
  QTRY_COMPARE(asked, 1);
  QTRY_VERIFY(!QGuiApplication::clipboard()->image().isNull());
  QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(320, 320));
  form_->FileChoice->ChooseFile = choose;
  // Ctrl+Shift+S opens the export dialog beside the window, with the
  // keyboard; Esc closes it and gives the keyboard back to the window.
  QVERIFY(Xdotool(QStringLiteral("key ctrl+shift+s")));
  QTRY_VERIFY(form_->Export->Dialog() && form_->Export->Dialog()->isActiveWindow());
  QCOMPARE(form_->Export->Dialog()->windowTitle(), QStringLiteral("Muster exportieren"));
  QVERIFY(Xdotool(QStringLiteral("key Escape")));
  QTRY_VERIFY(!form_->Export->Dialog());
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  // The frame's keys, real ones: by one pixel, and by ten with Shift.
  probe::SetCutOut(QPoint(100, 100));
  QVERIFY(Xdotool(QStringLiteral("key ctrl+Right ctrl+Right ctrl+shift+Down ctrl+Up")));
  QTRY_COMPARE(probe::CutOut(), QPoint(102, 109));
}

void TestX11::commandLineIsIgnored() {
  // main() below starts Qt the program's way from a command line full of Qt's
  // own options; any that got through would show here.
  QCOMPARE(QCoreApplication::arguments().size(), 1);
  QVERIFY(!QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
  QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  QVERIFY(form_->isLeftToRight());
  QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
  QVERIFY(qApp->styleSheet().isEmpty());
  QCOMPARE(form_->windowTitle(), QStringLiteral("Mosalith"));
  QCOMPARE(form_->size(), QSize(1029, 652));
  QCOMPARE(form_->Panel3->geometry(), QRect(509, 0, 520, 539));
}

void TestX11::centredOnTheScreen() {
  // No window manager: the frame is the client area.
  const QRect screen = form_->screen()->geometry();
  QCOMPARE(form_->frameGeometry(), form_->geometry());
  QCOMPARE(form_->geometry().topLeft(),
           QPoint((screen.width() - 1029) / 2, (screen.height() - 652) / 2) + screen.topLeft());
}

void TestX11::toolkitTextsAreGerman() {
  QVERIFY2(germanTexts, "Qt's German translations (qt6-translations-l10n) are not installed");
  QString title, open, cancel, lookIn;
  QTimer::singleShot(0, this, [&] {
    QTRY_VERIFY(QApplication::activeModalWidget());
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    title = dialog->windowTitle();
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    open = WithoutMnemonic(buttons->button(QDialogButtonBox::Open)->text());
    cancel = WithoutMnemonic(buttons->button(QDialogButtonBox::Cancel)->text());
    lookIn = WithoutMnemonic(dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text());
    dialog->reject();
  });
  QVERIFY(!form_->LadenD->Execute());
  QCOMPARE(title, QStringLiteral("Öffnen"));
  QCOMPARE(open, QStringLiteral("Öffnen"));
  QCOMPARE(cancel, QStringLiteral("Abbrechen"));
  QCOMPARE(lookIn, QStringLiteral("Suchen in:"));

  // A text field's context menu.
  QLineEdit field;
  std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) entries << WithoutMnemonic(action->text()).section(QLatin1Char('\t'), 0, 0);
  }
  QVERIFY2(entries.contains(QStringLiteral("Rückgängig")) && entries.contains(QStringLiteral("Einfügen")),
           qPrintable(entries.join(QStringLiteral(", "))));
}

void TestX11::burstOfMovesRedrawsOncePerMove() {
  PaintBox* view = form_->PBrechts;
  probe::SetCutOut(QPoint(100, 100));
  const QPoint grab = view->mapToGlobal(QPoint(140, 140));
  QVERIFY(Xdotool(QStringLiteral("mousemove %1 %2 mousedown 1").arg(grab.x()).arg(grab.y())));
  QTRY_VERIFY(probe::Holding());
  QCoreApplication::processEvents();

  // Ten moves reach the server while the program is busy; Qt reads them all
  // into its queue before the program handles the first.
  constexpr int kMoves = 10;
  QString moves;
  for (int i = 1; i <= kMoves; ++i) moves += QStringLiteral("mousemove %1 %2 ").arg(grab.x() + i).arg(grab.y() + 2 * i);
  const int before = view->RedrawCount();
  QVERIFY(Xdotool(moves));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  QTRY_COMPARE(probe::CutOut(), QPoint(100 + kMoves, 100 + 2 * kMoves));
  QCOMPARE(view->RedrawCount() - before, kMoves);

  QVERIFY(Xdotool(QStringLiteral("mouseup 1")));
  QTRY_VERIFY(!probe::Holding());
}

void TestX11::fileDialogsKeepNothingForTheNextRun() {
  {
    // Qt's dialog stores its folder, history and columns as it goes.
    QFileDialog dialog(nullptr, QString(), QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  }
  const QSettings kept(QSettings::UserScope, QStringLiteral("QtProject"));
  QVERIFY2(kept.allKeys().isEmpty(), qPrintable(kept.fileName() + ": " + kept.allKeys().join(QLatin1Char(' '))));
  QVERIFY(!QFileInfo::exists(kept.fileName()));
}

void TestX11::WhenModal(std::function<void(QWidget*)> inside, const char* className) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [inside, poll, className] {
    // Keys go to the dialog only once it has the keyboard, as a user waits for it.
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modal->isActiveWindow() && (!className || modal->inherits(className))) {
      inside(modal);
      *poll = nullptr;  // breaks the cycle
      return;
    }
    QTimer::singleShot(10, *poll);
  };
  QTimer::singleShot(0, *poll);
}

void TestX11::keyboardComesBackAfterDialogs() {
  // Every key below is a real one, sent to whichever window the X server
  // gives the keyboard; with no window manager, only the program can give it back.
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTemporaryDir dir;
  for (const char* name : {"muster1.png", "muster2.png"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  auto ctrlSReachesTheWindow = [this] {
    int asked = 0;
    const auto choose = form_->FileChoice->ChooseFile;
    form_->FileChoice->ChooseFile = [&asked](const QString&) {
      ++asked;
      return ChosenFile{};
    };
    const bool sent = Xdotool(QStringLiteral("key ctrl+s"));
    QTest::qWait(200);
    form_->FileChoice->ChooseFile = choose;
    return sent && asked == 1;
  };

  // The save dialog, with the name typed so that the completer's popup opens
  // over the list of names, and confirmed with Enter.
  WhenModal([&](QWidget*) {
    Xdotool(QStringLiteral("type --delay 30 '%1/muster'").arg(dir.path()));
    Xdotool(QStringLiteral("key Return"));
  });
  QVERIFY(Xdotool(QStringLiteral("key ctrl+s")));
  QTRY_VERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("muster.png"))));
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    QVERIFY2(!widget->isVisible() || widget == form_.get(), qPrintable(widget->metaObject()->className()));
  }
  QVERIFY(ctrlSReachesTheWindow());

  // The open-picture dialog, cancelled with Esc.
  QPointer<QWidget> cancelled;
  WhenModal([&](QWidget* modal) {
    cancelled = modal;
    Xdotool(QStringLiteral("key Escape"));
  });
  const QPoint button = form_->Button1->mapToGlobal(QPoint(20, 10));
  QVERIFY(Xdotool(QStringLiteral("mousemove %1 %2 click 1").arg(button.x()).arg(button.y())));
  QTRY_VERIFY(cancelled && !cancelled->isVisible());
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  QVERIFY(ctrlSReachesTheWindow());

  // A failure report, closed with Enter.
  WhenModal([](QWidget*) { Xdotool(QStringLiteral("key Return")); });
  ShowFailureReport(form_.get(), QStringLiteral("Probe."));
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  QVERIFY(ctrlSReachesTheWindow());
}

void TestX11::exportWithTheKeyboardAlone() {
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("export.png"));
  // The export dialog, then the save dialog that its Enter opens.
  QVERIFY(Xdotool(QStringLiteral("key ctrl+shift+s")));
  QTRY_VERIFY(form_->Export->Dialog() && form_->Export->Dialog()->isActiveWindow());
  ExportDialog* dialog = form_->Export->Dialog();
  Xdotool(QStringLiteral("type --delay 30 p6m"));
  Xdotool(QStringLiteral("key Tab type 2"));
  Xdotool(QStringLiteral("key Tab Tab type 640"));  // past "Rapport"
  Xdotool(QStringLiteral("key Tab type 480"));
  WhenModal([&](QWidget*) {
    Xdotool(QStringLiteral("type --delay 30 '%1'").arg(fileName));
    Xdotool(QStringLiteral("key Return"));
  }, "QFileDialog");
  Xdotool(QStringLiteral("key Return"));
  QTRY_VERIFY(QFileInfo::exists(fileName));
  QTRY_VERIFY(!form_->Export->Writing());
  // The dialog stays open, with the keyboard, for the next export; Esc closes it.
  QCOMPARE(form_->Export->Dialog(), dialog);
  QTRY_COMPARE(QApplication::activeWindow(), dialog);
  Xdotool(QStringLiteral("key Escape"));
  QTRY_VERIFY(!form_->Export->Dialog());
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());

  const QPoint cut = probe::CutOut();
  const RasterImage unit =
      RepeatUnit(PatternDesign::OfGroup(WallpaperGroup::P6m, 2), form_->Image3.Bitmap(), cut.x(), cut.y());
  const QImage written(fileName);
  QCOMPARE(written.size(), QSize(640, 480));
  for (int y = 0; y < written.height(); ++y) {
    for (int x = 0; x < written.width(); ++x) {
      const Rgb expected = unit.PixelAt(x % unit.Width(), y % unit.Height());
      if (written.pixel(x, y) != qRgb(expected.r, expected.g, expected.b)) {
        QFAIL(qPrintable(QStringLiteral("first difference at (%1, %2)").arg(x).arg(y)));
      }
    }
  }
}

int main(int argc, char** argv) {
  PrepareToolkit();
  // A command line full of Qt's own options. Were any passed on, the layout
  // would be mirrored, the style another, the window placed and titled by
  // them, and Qt would run without a screen.
  std::vector<std::string> words{argv[0],          "-reverse",     "-style",  "Windows", "-qwindowgeometry",
                                 "300x200+7+9",     "-qwindowtitle", "Falsch", "-platform", "offscreen"};
  std::vector<char*> commandLine;
  for (std::string& word : words) commandLine.push_back(word.data());
  commandLine.push_back(nullptr);

  ToolkitArguments toolkitArguments(static_cast<int>(words.size()), commandLine.data());
  QApplication application(toolkitArguments.Count(), toolkitArguments.Values());
  germanTexts = SetUpToolkit();
  TestX11 test;
  return QTest::qExec(&test, argc, argv);
}

#include "x11_test.moc"
