#include "export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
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

#include "raster/repeat_preview.h"
#include "ui/controls/raster_to_qimage.h"
#include "ui/dialogs/pattern_save_dialog.h"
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

// The rows of the list before the friezes: the window's, the groups, the heading.
constexpr int kFirstGroupRow = 1;
int FriezeHeadingRow() { return kFirstGroupRow + static_cast<int>(WallpaperGroups().size()); }
int FirstFriezeRow() { return FriezeHeadingRow() + 1; }

// "p4g (4*2) – Vierteldrehungen, Spiegelachsen neben den Drehpunkten".
QString NamedDesign(const PatternDesign& design) {
  const DesignNames names = design.Names();
  return QString::fromStdString(names.SymbolAndOrbifold()) + QStringLiteral(" – ") + Text(names.german);
}

QSpinBox* SideBox(QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(1, kMaxPatternSide);
  box->setSuffix(QStringLiteral(" Pixel"));
  return box;
}

}  // namespace

ExportDialog::ExportDialog(QWidget* parent, const ExportSubject& subject, const ExportSettings& settings,
                           PatternFileChoice& files)
    : QDialog(parent), subject_(subject), files_(files) {
  setWindowTitle(QStringLiteral("Muster exportieren"));
  setSizeGripEnabled(true);
  CreateControls();
  LayOut();
  Restore(settings);
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(0);
  connect(&previewTimer_, &QTimer::timeout, this, &ExportDialog::UpdatePreview);
  worker_.OnAnswer = [this](UnitAnswer answer) { UnitBuilt(std::move(answer)); };
  connect(Symmetry, &QListWidget::currentRowChanged, this, &ExportDialog::SymmetryChanged);
  connect(Scale, &QSpinBox::valueChanged, this, [this] {
    ExplainScale();
    FollowChosenSize();
  });
  connect(Sizes, &QComboBox::activated, this, &ExportDialog::FollowChosenSize);
  connect(Width, &QSpinBox::valueChanged, this, &ExportDialog::SizeTyped);
  connect(Height, &QSpinBox::valueChanged, this, &ExportDialog::SizeTyped);
  connect(Elements, &QCheckBox::toggled, this, [this] { previewTimer_.start(); });
  Preview->installEventFilter(this);  // a larger dialog gets a larger preview
  Symmetry->setFocus();
  UpdatePreview();
}

// The window's method, the groups, and the friezes under their heading,
// which cannot be chosen.
void ExportDialog::AddSymmetryRows() {
  const DesignNames window = subject_.design.Names();
  Symmetry->addItem(QStringLiteral("Wie im Fenster: ") + Text(window.name) + QStringLiteral(" – ") +
                    QString::fromStdString(window.SymbolAndOrbifold()));
  for (const WallpaperGroupInfo& info : WallpaperGroups()) Symmetry->addItem(NamedDesign(PatternDesign::OfGroup(info.group)));
  auto* heading = new QListWidgetItem(QStringLiteral("Bandornamente"), Symmetry);
  heading->setFlags(Qt::NoItemFlags);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  for (const FriezeGroupInfo& info : FriezeGroups()) Symmetry->addItem(NamedDesign(PatternDesign::OfFrieze(info.group)));
}

void ExportDialog::CreateControls() {
  Symmetry = new QListWidget(this);
  AddSymmetryRows();
  Symmetry->setMinimumWidth(Symmetry->sizeHintForColumn(0) + 2 * Symmetry->frameWidth() + 24);

  Scale = new QSpinBox(this);
  Scale->setRange(1, kMaxDesignScale);
  ScaleMeaning = new QLabel(this);
  ScaleMeaning->setWordWrap(true);

  Width = SideBox(this);
  Height = SideBox(this);
  Sizes = new QComboBox(this);
  for (const SizeEntry& entry : kSizes) Sizes->addItem(QString::fromUtf8(entry.text));
  Sizes->setPlaceholderText(QStringLiteral("Eigene Größe"));  // shown while no choice fits the fields
  Elements = new QCheckBox(QStringLiteral("Symmetrieelemente einzeichnen"), this);

  Preview = new QLabel(this);
  Preview->setMinimumSize(kPreviewSide, kPreviewSide);
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  SaveButton = new QPushButton(QStringLiteral("Speichern …"), this);
  SaveButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  connect(SaveButton, &QPushButton::clicked, this, &ExportDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &ExportDialog::reject);

  QWidget* previous = Symmetry;
  for (QWidget* next : std::initializer_list<QWidget*>{Scale, Width, Height, Sizes, Elements, SaveButton, CancelButton}) {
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
  form->addRow(QString(), Elements);
  auto* columns = new QHBoxLayout;
  columns->addLayout(form, 0);
  columns->addWidget(Preview, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SaveButton);
  buttons->addWidget(CancelButton);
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
  Elements->setChecked(settings.elements);
  SymmetryChanged();
}

PatternDesign ExportDialog::DesignOfRow(int row) const {
  const FieldCount fields = subject_.design.Fields();
  if (row >= kFirstGroupRow && row < FriezeHeadingRow()) {
    return PatternDesign::OfGroup(WallpaperGroups()[static_cast<std::size_t>(row - kFirstGroupRow)].group,
                                  Scale->value(), Resampling::Box, fields);
  }
  const int frieze = row - FirstFriezeRow();
  if (frieze >= 0 && frieze < static_cast<int>(FriezeGroups().size())) {
    return PatternDesign::OfFrieze(FriezeGroups()[static_cast<std::size_t>(frieze)].group, Scale->value(),
                                   Resampling::Box, fields);
  }
  return subject_.design;
}

int ExportDialog::RowOf(const PatternDesign& design) const {
  const std::span<const WallpaperGroupInfo> groups = WallpaperGroups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (design.Group() == groups[i].group) return kFirstGroupRow + static_cast<int>(i);
  }
  const std::span<const FriezeGroupInfo> friezes = FriezeGroups();
  for (std::size_t i = 0; i < friezes.size(); ++i) {
    if (design.Frieze() == friezes[i].group) return FirstFriezeRow() + static_cast<int>(i);
  }
  return 0;
}

PatternDesign ExportDialog::Design() const { return DesignOfRow(Symmetry->currentRow()); }

int ExportDialog::ExportWidth() const { return Width->value(); }
int ExportDialog::ExportHeight() const { return Height->value(); }

ExportSettings ExportDialog::Settings() const {
  ExportSettings settings{.design = Design(), .sizeChoice = std::nullopt, .width = Width->value(),
                          .height = Height->value(), .elements = Elements->isChecked()};
  if (Sizes->currentIndex() >= 0) settings.sizeChoice = static_cast<SizeChoice>(Sizes->currentIndex());
  return settings;
}

// The scale belongs to the groups: the window's method is built as the
// window builds it, from the picture brought to 480 x 360.
void ExportDialog::SymmetryChanged() {
  const bool tiled = !Design().Method();
  Scale->setEnabled(tiled);
  if (!tiled) {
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
      const bool band = Design().Frieze().has_value();
      return {entry.width, band ? Design().UnitSize().height : entry.height};
    }
  }
}

void ExportDialog::FollowTheBand() {
  const bool band = Design().Frieze().has_value();
  if (band && Height->value() != Design().UnitSize().height) {
    settingSize_ = true;
    Height->setValue(Design().UnitSize().height);
    settingSize_ = false;
  }
  if (band) Height->setEnabled(false);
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
  FollowTheBand();
  previewTimer_.start();
}

// The motif's side, and the photo's pixels it is made from: the cut-out
// covers a sixth of the picture's width and two ninths of its height.
void ExportDialog::ExplainScale() {
  const int side = kTileSize * Scale->value();
  QString text = QStringLiteral("Das Motiv ist %1 Pixel groß").arg(Times(side, side));
  const RasterImage& picture = subject_.picture;
  if (!picture.Empty()) {
    const auto across = static_cast<int>(std::lround(kTileSize * picture.Width() / double{kViewWidth}));
    const auto down = static_cast<int>(std::lround(kTileSize * picture.Height() / double{kViewHeight}));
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
  if (Design().Method()) text += QStringLiteral(" (wie im Fenster, aus dem Foto in 480 × 360)");
  ScaleMeaning->setText(text + QLatin1Char('.'));
}

void ExportDialog::UpdatePreview() {
  previewTimer_.stop();
  if (unitDesign_ == Design()) {
    DrawPreview();
  } else {
    AskForUnit();
  }
}

void ExportDialog::AskForUnit() {
  const PatternDesign design = Design();
  if (unitDesign_ == design || askedDesign_ == design) return;
  askedDesign_ = design;
  worker_.Ask(UnitRequest{.picture = &subject_.picture, .cutX = subject_.cutX, .cutY = subject_.cutY, .design = design});
}

// The worker answers only the newest request; when the choices have moved
// on since, the change has its own request or finds its unit at hand.
void ExportDialog::UnitBuilt(UnitAnswer answer) {
  askedDesign_.reset();
  if (answer.request.design != Design()) return;
  unit_ = std::move(answer.unit);
  overlaid_.reset();
  unitFailure_ = answer.failure;
  unitDesign_ = answer.request.design;
  DrawPreview();
}

void ExportDialog::WaitForPreview() {
  if (previewTimer_.isActive()) UpdatePreview();
  if (unitDesign_ == Design()) return;
  AskForUnit();
  worker_.Finish();
}

ExportPicture ExportDialog::TakePicture() {
  const PatternDesign design = Design();
  return {.unit = TakeUnit(), .width = Width->value(), .height = Height->value(),
          .elementsOf = Elements->isChecked() ? std::optional(design) : std::nullopt};
}

RasterImage ExportDialog::TakeUnit() {
  if (unitFailure_) unitDesign_.reset();  // tried once more, as the export's own
  AskForUnit();
  if (unitDesign_ != Design()) worker_.Finish();
  if (unitFailure_) std::rethrow_exception(std::exchange(unitFailure_, nullptr));
  unitDesign_.reset();
  overlaid_.reset();
  return std::move(unit_);
}

void ExportDialog::DrawPreview() {
  try {
    if (unitFailure_) std::rethrow_exception(unitFailure_);
    const QSize box = Preview->contentsRect().size().expandedTo(QSize(kPreviewSide, kPreviewSide));
    const PreviewSize size = FitInside(Width->value(), Height->value(), box.width(), box.height());
    // With the elements, the file itself shrunk: the overlaid unit repeated and its corner.
    const RasterImage shrunk =
        Elements->isChecked()
            ? ShrunkRepeat(OverlaidUnit().unit, OverlaidUnit().corner, Width->value(), Height->value(), size)
            : ShrunkRepeat(unit_, Width->value(), Height->value(), size);
    preview_ = CopyOf(shrunk);
    Preview->setPixmap(QPixmap::fromImage(preview_));
  } catch (const std::exception& failure) {
    // Only the preview is lost: the export itself reports its own failure.
    preview_ = QImage();
    Preview->setText(QStringLiteral("Keine Vorschau: ") + WindowFailureText(failure));
  }
}

const OverlaidRepeat& ExportDialog::OverlaidUnit() {
  if (!overlaid_) overlaid_ = OverlayElements(*unitDesign_, unit_, kMaxPatternSide, kMaxPatternSide);
  return *overlaid_;
}

bool ExportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Preview && event->type() == QEvent::Resize) previewTimer_.start();
  return QDialog::eventFilter(watched, event);
}

void ExportDialog::accept() {
  QString fileName = files_.Ask();
  if (fileName.isEmpty()) return;
  fileName_ = std::move(fileName);
  QDialog::accept();
}

}  // namespace mosalith
