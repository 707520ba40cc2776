// SPDX-License-Identifier: GPL-3.0-or-later
#include "moform.h"
#include "moform_probe.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "frame_margins.h"
#include "pattern/compose.h"
#include "pattern/original_view.h"
#include "pictures/picture_reader_choice.h"
#include "pictures/picture_sources.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/panel.h"
#include "ui/controls/pixel_font.h"
#include "ui/controls/radio_group.h"
#include "ui/controls/sample_list.h"
#include "ui/dialogs/failure_report.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/dialogs/picture_dialog.h"
#include "ui/dialogs/picture_failure_text.h"
#include "ui/export/pattern_export.h"
#include "ui/extras/frame_keys.h"
#include "ui/extras/pattern_commands.h"
#include "ui/extras/picture_drop.h"

namespace mosalith {
namespace {

// The cut-out's top-left corner in the 480 x 360 original view (0..400,
// 0..280) and the drag state: where inside the frame the pointer took hold.
// Only this unit writes them; tests and benchmarks go through moform_probe.h.
std::int32_t CutX = 0;
std::int32_t CutY = 0;
std::int32_t GrabX = 0;
std::int32_t GrabY = 0;
bool DragActive = false;

constexpr QColor kWhite(255, 255, 255);
constexpr QColor kLightGrey(240, 240, 240);  // the list's and the bottom panel's colour
constexpr QColor kNavy(0, 0, 128);
constexpr QColor kBlack(0, 0, 0);

void SetTextColour(QWidget* widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

// Labels take the width of their text, as wide as the face that stands in
// for Verdana needs.
void PlaceLabel(QLabel* label, int left, int top, int height) {
  label->setGeometry(left, top, label->fontMetrics().horizontalAdvance(label->text()) + 1, height);
}

int MouseX(const QMouseEvent* event) { return static_cast<int>(std::floor(event->position().x())); }
int MouseY(const QMouseEvent* event) { return static_cast<int>(std::floor(event->position().y())); }

// Where a press takes hold of the frame: one pixel right of and below the
// cut-out, so it takes the frame's right and bottom lines but not its left
// and top ones.
bool InHitArea(int X, int Y) { return X > CutX && X < CutX + 81 && Y > CutY && Y < CutY + 81; }

// The start-up sample is random: the generator is seeded with the clock's
// millisecond of the day.
std::mt19937::result_type ClockSeed() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto msOfDay = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 86'400'000;
  return static_cast<std::mt19937::result_type>(msOfDay);
}


// A loaded file as the copied command names it, wherever the shell runs.
PictureOrigin FileOrigin(const QString& fileName) {
  return PictureOrigin{.sampleEntry = std::nullopt,
                       .file = QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString()};
}

QStringList CatalogueEntries() {
  QStringList entries;
  for (const std::string& entry : SampleCatalogue()) entries << QString::fromStdString(entry);
  return entries;
}

}  // namespace

Tmoform::Tmoform(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("moform"));
  setWindowTitle(Title());
  setFixedSize(1029, 652);  // the client area; the frame cannot resize it
  setFont(PixelFont(12));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kLightGrey);
  palette.setColor(QPalette::WindowText, kBlack);
  setPalette(palette);
  ShowFailure = [this](const QString& text) { ShowFailureReport(this, text); };

  CreateComponents();
  NameComponents();
  WireEvents();
  WireAdditions();
  // The first layout: the outermost panel fills the client area and every
  // aligned panel below it takes its size; Panel4's first size runs
  // Panel51Resize.
  Panel6->ApplyBounds(QRect(0, 0, 1029, 652));
}

Tmoform::~Tmoform() = default;

void Tmoform::CreateComponents() {
  LadenD = new OpenPictureDialog(this);
  // The program saves PNG files, so it lists them too.
  LadenD->SetFilter(QStringLiteral("JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|PNG-Bilder (*.png)|*.png"));

  // Aligned panels start without a size in the aligned direction; the first
  // layout gives it to them.
  Panel6 = new Panel(this, Panel::Align::Client, kWhite);
  mosalith = new Panel(Panel6, Panel::Align::Client, kWhite);
  Panel1 = new Panel(mosalith, Panel::Align::Bottom, kLightGrey);
  Panel1->setGeometry(0, 0, 0, 113);
  Panel1->SetRaisedBevel(1);

  Label1 = new QLabel(QStringLiteral("Beispielbilder"), Panel1);
  Label1->setFont(PixelFont(12, true));
  SetTextColour(Label1, kNavy);
  PlaceLabel(Label1, 88, 16, 14);
  Label2 = new QLabel(QStringLiteral("Ausschnitt mit der Maus verschieben"), Panel1);
  PlaceLabel(Label2, 768, 64, 14);

  Button1 = new QPushButton(QStringLiteral("Abbildung laden"), Panel1);
  Button1->setGeometry(24, 40, 154, 25);

  Liste = new SampleList(Panel1, 14);
  Liste->setGeometry(192, 16, 201, 74);
  // A two-pixel sunken edge leaves room for exactly five entries of 14.
  Liste->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Liste->setLineWidth(2);
  Liste->setFont(PixelFont(12));
  QPalette listPalette = Liste->palette();
  listPalette.setColor(QPalette::Base, kLightGrey);
  listPalette.setColor(QPalette::Text, kBlack);
  Liste->setPalette(listPalette);
  Liste->AddSorted(CatalogueEntries());

  QStringList methods;
  for (std::string_view name : kPatternMethodNames) methods << QString::fromUtf8(name.data(), std::ssize(name));
  auswahl1 = new RadioGroup(Panel1, QStringLiteral("Transformationsverfahren"), methods, 2);
  auswahl1->setGeometry(400, 16, 353, 73);
  auswahl1->SetItemIndex(3);
  auswahl2 = new RadioGroup(Panel1, QStringLiteral("Größe"),
                            {QStringLiteral("16 Felder"), QStringLiteral("36 Felder")}, 2);
  auswahl2->setGeometry(768, 16, 193, 41);
  auswahl2->SetItemIndex(0);

  Panel2 = new Panel(mosalith, Panel::Align::Client, kWhite);
  Panel3 = new Panel(Panel2, Panel::Align::Right, kWhite);
  Panel3->setGeometry(0, 0, 490, 0);
  PBrechts = new PaintBox(Panel3);
  PBrechts->setGeometry(5, 16, 480, 360);
  Panel7 = new Panel(Panel3, Panel::Align::Top, kWhite);
  Panel7->setGeometry(0, 0, 0, 40);
  Panel7->SetCaption(QStringLiteral("Originalbild"));
  Panel7->setFont(PixelFont(16, true, true));
  SetTextColour(Panel7, kNavy);

  Panel4 = new Panel(Panel2, Panel::Align::Client, kWhite);
  PBlinks = new PaintBox(Panel4);
  PBlinks->setGeometry(8, 32, 320, 320);
  Panel5 = new Panel(Panel4, Panel::Align::Top, kWhite);
  Panel5->setGeometry(0, 0, 0, 40);
  Panel5->SetCaption(QStringLiteral("Mosalithbild"));
  Panel5->setFont(PixelFont(16, true, true));
  SetTextColour(Panel5, kNavy);

  // Keyboard focus: the list, the two groups, the button.
  QWidget* previous = Liste;
  auto chain = [&previous](QWidget* next) {
    QWidget::setTabOrder(previous, next);
    previous = next;
  };
  for (int i = 0; i < auswahl1->Count(); ++i) chain(auswahl1->Button(i));
  for (int i = 0; i < auswahl2->Count(); ++i) chain(auswahl2->Button(i));
  chain(Button1);
  Liste->setFocus();
}

void Tmoform::NameComponents() {
  const std::pair<QObject*, const char*> names[] = {
      {LadenD, "LadenD"},   {Panel6, "Panel6"},     {mosalith, "mosalith"}, {Panel1, "Panel1"},
      {Label1, "Label1"},   {Label2, "Label2"},     {Button1, "Button1"},   {Liste, "Liste"},
      {auswahl1, "auswahl1"}, {auswahl2, "auswahl2"}, {Panel2, "Panel2"},   {Panel3, "Panel3"},
      {PBrechts, "PBrechts"}, {Panel7, "Panel7"},   {Panel4, "Panel4"},     {PBlinks, "PBlinks"},
      {Panel5, "Panel5"},
  };
  for (const auto& [component, name] : names) component->setObjectName(QString::fromLatin1(name));
}

void Tmoform::WireEvents() {
  Liste->OnClick = [this] { RunHandler([this] { ListeClick(Liste); }); };
  connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(Button1); }); });
  auswahl1->OnClick = [this] { RunHandler([this] { PBrechtsPaint(auswahl1); }); };
  auswahl2->OnClick = [this] { RunHandler([this] { auswahl2Click(auswahl2); }); };
  PBrechts->OnPaint = [this] { RunHandler([this] { PBrechtsPaint(PBrechts); }); };
  // The view also hears moves without a button, so the pointer can show
  // where the frame takes hold; PB3MMove ignores them outside a hold.
  PBrechts->setMouseTracking(true);
  PBrechts->OnMouseDown = [this](QMouseEvent* e) {
    RunHandler([&] { PB3MDown(PBrechts, e->button(), e->modifiers(), MouseX(e), MouseY(e)); });
    ShowDragPointer(MouseX(e), MouseY(e));
  };
  PBrechts->OnMouseMove = [this](QMouseEvent* e) {
    RunHandler([&] { PB3MMove(PBrechts, e->modifiers(), MouseX(e), MouseY(e)); });
    ShowDragPointer(MouseX(e), MouseY(e));
  };
  PBrechts->OnMouseUp = [this](QMouseEvent* e) {
    RunHandler([&] { PB3MUp(PBrechts, e->button(), e->modifiers(), MouseX(e), MouseY(e)); });
    ShowDragPointer(MouseX(e), MouseY(e));
  };
  Panel4->OnResize = [this] { RunHandler([this] { Panel51Resize(Panel4); }); };
  PBlinks->OnPaint = [this] { RunHandler([this] { PBlinksPaint(PBlinks); }); };
}

void Tmoform::WireAdditions() {
  FileChoice = new PatternFileChoice(this);
  Commands = new PatternCommands(this, PBlinks, *FileChoice);
  Export = new PatternExport(this, *FileChoice, [this](const std::function<void()>& step) { RunHandler(step); });
  connect(Commands->SaveAction(), &QAction::triggered, this, [this] { RunHandler([this] { Commands->Save(); }); });
  connect(Commands->CopyAction(), &QAction::triggered, this, [this] { RunHandler([this] { Commands->Copy(); }); });
  connect(Commands->ExportAction(), &QAction::triggered, this, [this] {
    RunHandler([this] {
      Export->Open(Image3.Bitmap(), ShownToExport(), QRect(PBrechts->mapToGlobal(QPoint(0, 0)), PBrechts->size()));
    });
  });
  // The original view keeps every button for dragging; the pattern view has
  // none of its own, so the right one opens the menu there.
  PBlinks->OnMouseDown = [this](QMouseEvent* e) {
    if (e->button() == Qt::RightButton) Commands->ShowMenu(e->globalPosition().toPoint());
  };
  Drop = new PictureDrop(this);
  Drop->OnDrop = [this](const QString& fileName) { OpenPicture(fileName); };
  Keys = new FrameKeys(this);
  Keys->OnMove = [this](int dx, int dy) { RunHandler([&] { MoveCutOut(dx, dy); }); };
}

ExportSubject Tmoform::ShownToExport() const {
  return ExportSubject{.picture = nullptr, .pictureFailure = nullptr, .origin = pictureOrigin_, .cutX = CutX,
                       .cutY = CutY, .design = DesignShown()};
}

void Tmoform::FollowInExport() {
  if (!Export || !Export->Dialog()) return;
  Export->Follow(Image3.Bitmap(), ShownToExport());
}

void Tmoform::OpenPicture(const QString& fileName) {
  RunHandler([&] {
    LoadDroppedPicture(fileName, Image3);
    pictureOrigin_ = FileOrigin(fileName);
    PBrechtsPaint(this);
  });
}

QString Tmoform::Title() { return QString::fromLatin1(kApplicationTitle); }

void Tmoform::ShowDragPointer(int X, int Y) {
  // The view holds the mouse while a button is down, so the closed hand
  // stays wherever the pointer goes until the release.
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (DragActive) {
    shape = Qt::ClosedHandCursor;
  } else if (InHitArea(X, Y)) {
    shape = Qt::OpenHandCursor;
  }
  if (PBrechts->cursor().shape() != shape) PBrechts->setCursor(shape);
}

void Tmoform::RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    ReportFailure(FailureReportMessage(WindowFailureText(failure).toUtf8().constData()));
  } catch (...) {
    ReportFailure(FailureReportMessage("Unknown failure"));
  }
  // Also after a failure: the handler may have changed something first.
  FollowInExport();
}

void Tmoform::ReportFailure(const QString& text) {
  // The message box takes the mouse: the hold ends as with a release.
  DragActive = false;
  if (PBrechts->cursor().shape() == Qt::ClosedHandCursor) PBrechts->setCursor(Qt::ArrowCursor);
  if (PaintBox::PaintingNow() || deferReports_) {
    // Not inside a paint, nor before the window is on the screen: the report
    // follows as soon as the event loop runs again.
    QMetaObject::invokeMethod(this, [this, text] { ShowFailure(text); }, Qt::QueuedConnection);
    return;
  }
  ShowFailure(text);
}

void Tmoform::CentreOnScreen(QMargins frame) {
  // The window is centred with its frame; the client area is placed inside
  // it, which Qt can do before the window is shown, when it does not know
  // the frame yet.
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->geometry();
    const QSize outer = size().grownBy(frame);
    const QPoint outerTopLeft(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                              area.y() + std::max(0, (area.height() - outer.height()) / 2));
    setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), size()));
  }
}

void Tmoform::CentreWithFrame() {
  // A window manager adds its frame after the first show: once its size is
  // known, the window is centred again with it.
  if (!awaitingFrame_ || frameGeometry().size() == size()) return;
  awaitingFrame_ = false;
  if (QWindow* window = windowHandle()) window->removeEventFilter(this);
  const QRect outer = frameGeometry(), inner = geometry();
  CentreOnScreen(QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                          outer.bottom() - inner.bottom()));
}

void Tmoform::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  CentreWithFrame();
}

bool Tmoform::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) CentreWithFrame();
  return QWidget::eventFilter(watched, event);
}

void Tmoform::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (activated_) return;
  activated_ = true;
  // Placed once, before it is mapped: a window manager tells the frame it
  // will add when asked. One that does not answer in time gets the window
  // centred without the frame first and again once the frame is known.
  if (const std::optional<QMargins> frame = FrameMarginsBeforeShowing(*this, std::chrono::milliseconds(200))) {
    CentreOnScreen(*frame);
  } else {
    CentreOnScreen(QMargins());
    awaitingFrame_ = frameGeometry().size() == size();
    if (awaitingFrame_ && windowHandle()) windowHandle()->installEventFilter(this);
  }
  // Without a window manager nobody gives the new window the keyboard, and
  // its shortcuts would wait for a first click; Qt activates it once mapped.
  if (OnX11WithoutWindowManager()) activateWindow();
  // The first show is the one moment that always comes after the first
  // layout and before the first paint; Qt may activate the window later, or
  // without a window manager not at all. Later activations change nothing.
  deferReports_ = true;
  RunHandler([this] { FormActivate(this); });
  deferReports_ = false;
}

void Tmoform::Panel51Resize(QObject*) {
  if (Panel1->width() >= 1040) {
    Panel3->SetWidth(Panel1->width() / 2);
  } else {
    Panel3->SetWidth(520);
  }
  PBrechts->move(PBrechts->x(), (Panel2->height() - 360) / 2);
  PBrechts->move((Panel3->width() - 480) / 2, PBrechts->y());
  PBlinks->move((Panel4->width() - 320) / 2, PBlinks->y());
  PBlinks->move(PBlinks->x(), (Panel4->height() - 320) / 2);
}

void Tmoform::FormActivate(QObject* Sender) {
  random_.seed(ClockSeed());
  GrabX = 0;
  GrabY = 0;
  CutX = 0;
  CutY = 0;
  DragActive = false;
  if (Liste->count() > 0) Liste->SetItemIndex(std::uniform_int_distribution<int>(0, Liste->count() - 1)(random_));
  ListeClick(Sender);
}

void Tmoform::ListeClick(QObject* Sender) {
  const int index = Liste->ItemIndex();
  if (index < 0) return;  // nothing selected, nothing to load
  const std::string entry = Liste->Entry(index).toStdString();
  LoadSampleJpeg(SampleResourceName(entry), Image3);
  pictureOrigin_ = PictureOrigin{.sampleEntry = entry, .file = {}};
  PBrechtsPaint(Sender);
}

void Tmoform::Button1Click(QObject* Sender) {
  if (!LadenD->Execute()) return;
  const std::string fileName = QFile::encodeName(LadenD->FileName()).toStdString();
  if (LadenD->FilterIndex() == 1) LoadJpegFile(fileName, Image3.Bitmap());
  if (LadenD->FilterIndex() == 2) LoadPictureFile(fileName, Image3);
  if (LadenD->FilterIndex() == 3) LoadPictureByContentOrAsPng(fileName, Image3);
  pictureOrigin_ = FileOrigin(LadenD->FileName());
  PBrechtsPaint(Sender);
}

void Tmoform::auswahl2Click(QObject* Sender) {
  const int size = auswahl2->ItemIndex() == 0 ? 320 : 480;
  PBlinks->setGeometry((Panel4->width() - size) / 2, (Panel4->height() - size) / 2, size, size);
  PBrechtsPaint(Sender);
}

void Tmoform::PBrechtsPaint(QObject* Sender) {
  originalView_.Draw(PBrechts->Canvas(), Image3.Bitmap(), CutX, CutY);
  PBrechts->Present();
  PBlinksPaint(Sender);
}

void Tmoform::PBlinksPaint(QObject*) {
  PBlinks->Show(ComposePattern(PatternRequest{
      .source = originalView_.Stretched(Image3.Bitmap()),  // the same cut-out, read from 480 x 360
      .cutX = CutX,
      .cutY = CutY,
      .design = DesignShown(),
      .viewWidth = PBlinks->width(),
      .viewHeight = PBlinks->height(),
      .tileHolder = Image1,
      .rosetteHolder = Image2,
  }));
}

PatternDesign Tmoform::DesignShown() const {
  return PatternDesign::OfMethod(auswahl1->ItemIndex(),
                                 auswahl2->ItemIndex() == 1 ? FieldCount::ThirtySix : FieldCount::Sixteen);
}

void Tmoform::PB3MDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
  if (InHitArea(X, Y)) {
    GrabX = X - CutX;
    GrabY = Y - CutY;
    DragActive = true;
  }
}

void Tmoform::PB3MMove(QObject* Sender, Qt::KeyboardModifiers, int X, int Y) {
  if (!DragActive) return;
  CutX = X - GrabX;
  CutY = Y - GrabY;
  if (CutX < 0) CutX = 0;
  if (CutY < 0) CutY = 0;
  if (CutX > kMaxCutX) CutX = kMaxCutX;
  if (CutY > kMaxCutY) CutY = kMaxCutY;
  PBrechtsPaint(Sender);  // also when the clamps kept the frame where it was
}

void Tmoform::MoveCutOut(int dx, int dy) {
  CutX = std::clamp(CutX + dx, 0, kMaxCutX);
  CutY = std::clamp(CutY + dy, 0, kMaxCutY);
  PBrechtsPaint(this);  // also at an edge, as a drag redraws
}

void Tmoform::PB3MUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { DragActive = false; }

namespace probe {

QPoint CutOut() { return QPoint(CutX, CutY); }

void SetCutOut(QPoint cut, QPoint grab) {
  CutX = cut.x();
  CutY = cut.y();
  GrabX = grab.x();
  GrabY = grab.y();
}

QPoint Grab() { return QPoint(GrabX, GrabY); }

bool Holding() { return DragActive; }

}  // namespace probe
}  // namespace mosalith
