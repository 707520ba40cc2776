#include "export_dialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <span>
#include <string_view>
#include <utility>

#include "live_preview.h"
#include "raster/repeat_preview.h"
#include "render_command.h"
#include "symmetry_list.h"
#include "ui/dialogs/picture_failure_text.h"

namespace mosalith {
namespace {

constexpr int kPreviewSide = 360;

struct SizeEntry {
  const char* text;
  int width = 0, height = 0;  // 0: follows the design
};
constexpr std::array<SizeEntry, 5> kSizes = {{
    {"Wie im Fenster"},
    {"Nahtlose Kachel"},
    {"Full HD (1920 × 1080)", 1920, 1080},
    {"4K (3840 × 2160)", 3840, 2160},
    {"A4 quer, 300 dpi (3508 × 2480)", 3508, 2480},
}};

QString Times(int width, int height) { return QStringLiteral("%1 × %2").arg(width).arg(height); }

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// "Wie im Fenster: Dreieck - Drehung, 36 Felder"; a method's trailing blank
// stays in the window's method group.
QString WindowEntry(const PatternDesign& design) {
  const QString fields = design.Fields() == FieldCount::ThirtySix ? QStringLiteral("36 Felder") : QStringLiteral("16 Felder");
  return QStringLiteral("Wie im Fenster: %1, %2").arg(Text(design.Names().name).trimmed(), fields);
}

QSpinBox* SideBox(QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(1, kMaxPatternSide);
  box->setSuffix(QStringLiteral(" Pixel"));
  return box;
}

QString FailureText(std::exception_ptr failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return WindowFailureText(e);
  } catch (...) {
  }
  return QStringLiteral("kein Bild");
}

}  // namespace

ExportDialog::ExportDialog(QWidget* parent, const ExportSubject& subject, const ExportSettings& settings,
                           PreviewWorker::Build build)
    : QDialog(parent), subject_(subject) {
  setWindowTitle(QStringLiteral("Muster exportieren"));
  setSizeGripEnabled(true);
  CreateControls();
  live_ = new LivePreview(Preview, std::move(build));
  LayOut();
  Restore(settings);
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(0);
  connect(&previewTimer_, &QTimer::timeout, this, &ExportDialog::UpdatePreview);
  connect(Symmetry, &QListWidget::currentRowChanged, this, &ExportDialog::SymmetryChanged);
  connect(Scale, &QSpinBox::valueChanged, this, [this] {
    ExplainScale();
    FollowChosenSize();
  });
  connect(Sizes, &QComboBox::activated, this, &ExportDialog::FollowChosenSize);
  connect(Width, &QSpinBox::valueChanged, this, &ExportDialog::SizeTyped);
  connect(Height, &QSpinBox::valueChanged, this, &ExportDialog::SizeTyped);
  Preview->installEventFilter(this);       // a larger dialog gets a larger preview
  ScaleMeaning->installEventFilter(this);  // a wider line may need fewer rows
  Symmetry->setFocus();
  Follow(subject);
}

ExportDialog::~ExportDialog() = default;

void ExportDialog::CreateControls() {
  Symmetry = new SymmetryList(this);
  Symmetry->addItem(WindowEntry(subject_.design));
  for (const WallpaperGroupInfo& info : WallpaperGroups()) {
    const DesignNames names = PatternDesign::OfGroup(info.group).Names();
    Symmetry->addItem(Text(names.name) + QStringLiteral(" – ") + Text(names.german));
  }
  // Wide enough for every entry the window's method and field count can give the first one.
  int widest = Symmetry->sizeHintForColumn(0);
  for (int method = kSquareTurn; method <= kTriangleTurn; ++method) {
    for (FieldCount fields : {FieldCount::Sixteen, FieldCount::ThirtySix}) {
      widest = std::max(widest, Symmetry->fontMetrics().horizontalAdvance(WindowEntry(PatternDesign::OfMethod(method, fields))));
    }
  }
  Symmetry->setMinimumWidth(widest + 2 * Symmetry->frameWidth() + 24);

  Scale = new QSpinBox(this);
  Scale->setRange(1, kMaxDesignScale);
  ScaleMeaning = new QLabel(this);
  ScaleMeaning->setWordWrap(true);
  // Its width comes from the fields above it, never from its text, and its
  // height from the longest text it may show: nothing moves as it changes.
  ScaleMeaning->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

  Width = SideBox(this);
  Height = SideBox(this);
  Sizes = new QComboBox(this);
  for (const SizeEntry& entry : kSizes) Sizes->addItem(QString::fromUtf8(entry.text));
  Sizes->setPlaceholderText(QStringLiteral("Eigene Größe"));  // shown while no choice fits the fields
  CutOut = new QLabel(this);

  Preview = new QLabel(this);
  Preview->setMinimumSize(kPreviewSide, kPreviewSide);
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setWordWrap(true);  // "Keine Vorschau: …" in as many lines as it takes
  Preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  CommandButton = new QPushButton(QStringLiteral("Befehl kopieren"), this);
  CommandButton->setAutoDefault(false);
  SaveButton = new QPushButton(QStringLiteral("Speichern …"), this);
  SaveButton->setDefault(true);
  CloseButton = new QPushButton(QStringLiteral("Schließen"), this);
  CloseButton->setAutoDefault(false);
  connect(CommandButton, &QPushButton::clicked, this, &ExportDialog::CopyCommand);
  connect(SaveButton, &QPushButton::clicked, this, &ExportDialog::SaveAsked);
  connect(CloseButton, &QPushButton::clicked, this, &ExportDialog::reject);

  QWidget* previous = Symmetry;
  for (QWidget* next :
       std::initializer_list<QWidget*>{Scale, Width, Height, Sizes, CommandButton, SaveButton, CloseButton}) {
    setTabOrder(previous, next);
    previous = next;
  }
}

void ExportDialog::LayOut() {
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Symmetrie:"), Symmetry);
  form->addRow(QStringLiteral("&Maßstab:"), Scale);
  form->addRow(QString(), ScaleMeaning);
  form->addRow(QStringLiteral("&Breite:"), Width);
  form->addRow(QStringLiteral("&Höhe:"), Height);
  form->addRow(QStringLiteral("&Größe:"), Sizes);
  form->addRow(CutOut);
  auto* columns = new QHBoxLayout;
  columns->addLayout(form, 0);
  columns->addWidget(Preview, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CommandButton);
  buttons->addStretch();
  buttons->addWidget(SaveButton);
  buttons->addWidget(CloseButton);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(columns, 1);
  whole->addLayout(buttons);
}

void ExportDialog::Restore(const ExportSettings& settings) {
  const QSignalBlocker symmetry(Symmetry), scale(Scale);
  Symmetry->setCurrentRow(RowOf(settings.design));
  Scale->setValue(settings.design.Scale());
  settingSize_ = true;
  Width->setValue(settings.width);
  Height->setValue(settings.height);
  settingSize_ = false;
  Sizes->setCurrentIndex(settings.sizeChoice ? static_cast<int>(*settings.sizeChoice) : -1);
  SymmetryChanged();
}

void ExportDialog::Follow(const ExportSubject& subject) {
  const bool newPicture = subject.picture != subject_.picture;
  const bool newDesign = subject.design != subject_.design;
  subject_ = subject;
  if (newDesign) ShowWindowDesign();
  if (newPicture) {
    ExplainScale();
    KeepScaleLineHeight();
  }
  CutOut->setText(QStringLiteral("Ausschnitt: x %1, y %2").arg(subject.cutX).arg(subject.cutY));
  CommandButton->setEnabled(subject.origin.sampleEntry || !subject.origin.file.empty());
  UpdatePreview();  // at once: the worker starts before the window's next event
}

// The first entry names the window's method and field count, and a group
// takes the field count for its size as in the window.
void ExportDialog::ShowWindowDesign() {
  Symmetry->item(0)->setText(WindowEntry(subject_.design));
  FollowChosenSize();
}

PatternDesign ExportDialog::DesignOfRow(int row) const {
  if (row < 1 || row > static_cast<int>(WallpaperGroups().size())) return subject_.design;
  return PatternDesign::OfGroup(WallpaperGroups()[static_cast<std::size_t>(row - 1)].group, Scale->value(),
                                Resampling::Box, subject_.design.Fields());
}

int ExportDialog::RowOf(const PatternDesign& design) const {
  const std::span<const WallpaperGroupInfo> groups = WallpaperGroups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (design.Group() == groups[i].group) return static_cast<int>(i) + 1;
  }
  return 0;
}

PatternDesign ExportDialog::Design() const { return DesignOfRow(Symmetry->currentRow()); }

int ExportDialog::ExportWidth() const { return Width->value(); }
int ExportDialog::ExportHeight() const { return Height->value(); }

ExportSettings ExportDialog::Settings() const {
  ExportSettings settings{.design = Design(), .sizeChoice = std::nullopt, .width = Width->value(),
                          .height = Height->value()};
  if (Sizes->currentIndex() >= 0) settings.sizeChoice = static_cast<SizeChoice>(Sizes->currentIndex());
  return settings;
}

ExportChoice ExportDialog::Choice() const {
  return ExportChoice{.picture = subject_.origin,
                      .cutX = subject_.cutX,
                      .cutY = subject_.cutY,
                      .design = Design(),
                      .size = {Width->value(), Height->value()}};
}

void ExportDialog::SetWriting(bool writing) { SaveButton->setEnabled(!writing); }

// The scale belongs to the groups: the window's method is built as the
// window builds it, from the picture brought to 480 x 360.
void ExportDialog::SymmetryChanged() {
  const bool group = Symmetry->currentRow() >= 1;
  Scale->setEnabled(group);
  if (!group) {
    const QSignalBlocker blocker(Scale);
    Scale->setValue(1);
  }
  ExplainScale();
  FollowChosenSize();
}

QSize ExportDialog::SizeOf(SizeChoice choice) const {
  switch (choice) {
    case SizeChoice::AsInWindow: {
      const PatternSize size = Design().SizeAsInWindow();
      return {size.width, size.height};
    }
    case SizeChoice::SeamlessTile: {
      const PatternPeriod unit = Design().UnitSize();
      return {unit.width, unit.height};
    }
    default: {
      const SizeEntry& entry = kSizes[static_cast<std::size_t>(choice)];
      return {entry.width, entry.height};
    }
  }
}

// A size typed that differs from the choice's is the user's own.
void ExportDialog::SizeTyped() {
  if (!settingSize_ && Sizes->currentIndex() >= 0 &&
      SizeOf(static_cast<SizeChoice>(Sizes->currentIndex())) != QSize(Width->value(), Height->value())) {
    Sizes->setCurrentIndex(-1);
  }
  previewTimer_.start();
}

// The fields show the chosen size, which follows the symmetry and scale.
void ExportDialog::FollowChosenSize() {
  const int choice = Sizes->currentIndex();
  const bool tile = choice == static_cast<int>(SizeChoice::SeamlessTile);
  Width->setEnabled(!tile);
  Height->setEnabled(!tile);
  if (choice >= 0) {
    const QSize size = SizeOf(static_cast<SizeChoice>(choice));
    settingSize_ = true;
    Width->setValue(size.width());
    Height->setValue(size.height());
    settingSize_ = false;
  }
  previewTimer_.start();
}

// The motif's side, and the photo's pixels it is made from: the cut-out
// covers a sixth of the picture's width and two ninths of its height.
QString ExportDialog::ScaleText(int scale, bool group) const {
  const int side = kTileSize * scale;
  QString text = QStringLiteral("Das Motiv ist %1 Pixel groß").arg(Times(side, side));
  if (const RasterImage* picture = subject_.picture.get(); picture && !picture->Empty()) {
    const auto across = static_cast<int>(std::lround(kTileSize * picture->Width() / double{kViewWidth}));
    const auto down = static_cast<int>(std::lround(kTileSize * picture->Height() / double{kViewHeight}));
    const QString from = Times(across, down);
    if (across == side && down == side) {
      text += QStringLiteral(": genau %1 Pixel des Fotos").arg(from);
    } else if (across <= side && down <= side) {
      text += QStringLiteral(", aus %1 Pixeln des Fotos vergrößert").arg(from);
    } else if (across >= side && down >= side) {
      text += QStringLiteral(", aus %1 Pixeln des Fotos verkleinert").arg(from);
    } else {
      text += QStringLiteral(", aus %1 Pixeln des Fotos").arg(from);
    }
  }
  if (!group) text += QStringLiteral(" (wie im Fenster, aus dem Foto in 480 × 360)");
  return text + QLatin1Char('.');
}

void ExportDialog::ExplainScale() {
  ScaleMeaning->setText(ScaleText(Scale->value(), Symmetry->currentRow() >= 1));
}

// As high as the longest of its texts for this picture needs at its width.
void ExportDialog::KeepScaleLineHeight() {
  const int width = ScaleMeaning->width();
  if (width <= 0) return;
  QLabel measure;
  measure.setFont(ScaleMeaning->font());
  measure.setWordWrap(true);
  int height = 0;
  for (int scale = 1; scale <= kMaxDesignScale; ++scale) {
    for (bool group : {false, true}) {
      measure.setText(ScaleText(scale, group));
      height = std::max(height, measure.heightForWidth(width));
    }
  }
  if (ScaleMeaning->height() != height) ScaleMeaning->setFixedHeight(height);
}

void ExportDialog::CopyCommand() {
  QGuiApplication::clipboard()->setText(QFile::decodeName(QByteArray::fromStdString(RenderCommand(Choice()))));
}

const QImage& ExportDialog::PreviewImage() const { return live_->Image(); }

bool ExportDialog::PreviewCurrent() const { return !previewTimer_.isActive() && live_->Current(); }

void ExportDialog::UpdatePreview() {
  previewTimer_.stop();
  if (!subject_.picture) {
    live_->ShowNone(FailureText(subject_.pictureFailure));
    return;
  }
  const QSize box = Preview->contentsRect().size().expandedTo(QSize(kPreviewSide, kPreviewSide));
  live_->Show(PreviewRequest{.picture = subject_.picture,
                             .cutX = subject_.cutX,
                             .cutY = subject_.cutY,
                             .design = Design(),
                             .exportSize = {Width->value(), Height->value()},
                             .previewSize = FitInside(Width->value(), Height->value(), box.width(), box.height())});
}

void ExportDialog::WaitForPreview() {
  if (previewTimer_.isActive()) UpdatePreview();
  live_->Wait();
}

bool ExportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == Preview) previewTimer_.start();
    if (watched == ScaleMeaning) KeepScaleLineHeight();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace mosalith
