// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_dialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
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
#include "ui/dialogs/file_dialog_look.h"
#include "ui/dialogs/picture_failure_text.h"

namespace mosalith {
namespace {

constexpr int kPreviewSide = 360;

struct SizeEntry {
  const char* text;
  int width = 0, height = 0;  // 0: follows the design or the paper
  std::optional<Paper> paper = std::nullopt;
  bool landscape = false;
};
constexpr std::array<SizeEntry, 12> kSizes = {{
    {"Wie im Fenster"},
    {"Nahtlose Kachel"},
    {"Full HD (1920 × 1080)", 1920, 1080},
    {"4K (3840 × 2160)", 3840, 2160},
    {"A4 hoch (210 × 297 mm)", 0, 0, Paper::A4, false},
    {"A4 quer (297 × 210 mm)", 0, 0, Paper::A4, true},
    {"A3 hoch (297 × 420 mm)", 0, 0, Paper::A3, false},
    {"A3 quer (420 × 297 mm)", 0, 0, Paper::A3, true},
    {"A2 hoch (420 × 594 mm)", 0, 0, Paper::A2, false},
    {"A2 quer (594 × 420 mm)", 0, 0, Paper::A2, true},
    {"Letter hoch (8,5 × 11 Zoll)", 0, 0, Paper::Letter, false},
    {"Letter quer (11 × 8,5 Zoll)", 0, 0, Paper::Letter, true},
}};

// The units of the size fields, in the order of their choice, with the
// decimals each shows.
struct UnitEntry {
  const char* text;
  LengthUnit unit;
  int decimals;
};
constexpr std::array<UnitEntry, 3> kUnits = {{
    {"Pixel", LengthUnit::Pixel, 0},
    {"mm", LengthUnit::Millimetre, 1},
    {"cm", LengthUnit::Centimetre, 2},
}};

constexpr std::array<const char*, 3> kRepeats = {"Gerade", "Halber Versatz senkrecht", "Halber Versatz waagerecht"};

// In the order of PictureFileFormat.
constexpr std::array<const char*, 5> kFileTypes = {"PNG", "JPEG", "Bitmap", "PDF", "SVG"};

QString Times(int width, int height) { return QStringLiteral("%1 × %2").arg(width).arg(height); }

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// "Wie im Fenster: Dreieck - Drehung, 36 Felder – p6 (632)"; a method's
// trailing blank stays in the window's method group.
QString WindowEntry(const PatternDesign& design) {
  const DesignNames names = design.Names();
  const QString fields = design.Fields() == FieldCount::ThirtySix ? QStringLiteral("36 Felder") : QStringLiteral("16 Felder");
  const QString entry = QStringLiteral("Wie im Fenster: %1, %2").arg(Text(names.name).trimmed(), fields);
  const std::string symmetry = names.SymbolAndOrbifold();
  return symmetry.empty() ? entry : entry + QStringLiteral(" – ") + QString::fromStdString(symmetry);
}

// The rows of the list before the friezes: the window's, the groups, the heading.
constexpr int kFirstGroupRow = 1;
int FriezeHeadingRow() { return kFirstGroupRow + static_cast<int>(WallpaperGroups().size()); }
int FirstFriezeRow() { return FriezeHeadingRow() + 1; }

// "p4g (4*2) – Vierteldrehungen, Spiegelachsen neben den Drehpunkten".
QString NamedDesign(const PatternDesign& design) {
  const DesignNames names = design.Names();
  return QString::fromStdString(names.SymbolAndOrbifold()) + QStringLiteral(" – ") + Text(names.german);
}

QDoubleSpinBox* SideBox(QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setLocale(DialogLocale());  // a decimal comma, as everything the dialog says
  return box;
}

const UnitEntry& EntryOf(LengthUnit unit) {
  for (const UnitEntry& entry : kUnits) {
    if (entry.unit == unit) return entry;
  }
  return kUnits.front();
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
  connect(Repeats, &QComboBox::currentIndexChanged, this, &ExportDialog::FollowChosenSize);
  connect(Sizes, &QComboBox::activated, this, &ExportDialog::FollowChosenSize);
  connect(Width, &QDoubleSpinBox::valueChanged, this, [this] { SizeTyped(*Width); });
  connect(Height, &QDoubleSpinBox::valueChanged, this, [this] { SizeTyped(*Height); });
  connect(Units, &QComboBox::currentIndexChanged, this, &ExportDialog::ShowSize);
  connect(Resolution, &QSpinBox::valueChanged, this, &ExportDialog::ResolutionChanged);
  connect(FileType, &QComboBox::currentIndexChanged, this, &ExportDialog::CheckSize);
  connect(Elements, &QCheckBox::toggled, this, [this] { previewTimer_.start(); });
  Preview->installEventFilter(this);       // a larger dialog gets a larger preview
  ScaleMeaning->installEventFilter(this);  // a wider line may need fewer rows
  Symmetry->setFocus();
  Follow(subject);
}

ExportDialog::~ExportDialog() = default;

// The window's method, the groups, and the friezes under their heading,
// which cannot be chosen.
void ExportDialog::AddSymmetryRows() {
  Symmetry->addItem(WindowEntry(subject_.design));
  for (const WallpaperGroupInfo& info : WallpaperGroups()) Symmetry->addItem(NamedDesign(PatternDesign::OfGroup(info.group)));
  auto* heading = new QListWidgetItem(QStringLiteral("Bandornamente"), Symmetry);
  heading->setFlags(Qt::NoItemFlags);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  for (const FriezeGroupInfo& info : FriezeGroups()) Symmetry->addItem(NamedDesign(PatternDesign::OfFrieze(info.group)));
}

void ExportDialog::CreateControls() {
  Symmetry = new SymmetryList(this);
  AddSymmetryRows();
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
  CreatePrintControls();
  Elements = new QCheckBox(QStringLiteral("Symmetrieelemente einzeichnen"), this);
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
       std::initializer_list<QWidget*>{Scale, Repeats, Width, Height, Units, Sizes, Resolution, FileType,
                                       Elements, CommandButton, SaveButton, CloseButton}) {
    setTabOrder(previous, next);
    previous = next;
  }
}

// What makes the export print at a real size: the textile repeat and the
// unit's printed size, the unit of the size fields, the resolution, the file
// type and why it cannot hold the size, if it cannot.
void ExportDialog::CreatePrintControls() {
  Repeats = new QComboBox(this);
  for (const char* repeat : kRepeats) Repeats->addItem(QString::fromUtf8(repeat));
  UnitSize = new QLabel(this);
  Units = new QComboBox(this);
  for (const UnitEntry& unit : kUnits) Units->addItem(QString::fromUtf8(unit.text));
  Resolution = new QSpinBox(this);
  Resolution->setRange(kMinDotsPerInch, kMaxDotsPerInch);
  Resolution->setSuffix(QStringLiteral(" dpi"));
  FileType = new QComboBox(this);
  for (const char* type : kFileTypes) FileType->addItem(QString::fromUtf8(type));
  SizeProblem = new QLabel(this);
  SizeProblem->setWordWrap(true);
  SizeProblem->setStyleSheet(QStringLiteral("color: #b00000"));
  SizeProblem->hide();
}

void ExportDialog::LayOut() {
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Symmetrie:"), Symmetry);
  form->addRow(QStringLiteral("&Maßstab:"), Scale);
  form->addRow(QString(), ScaleMeaning);
  form->addRow(QStringLiteral("&Rapport:"), Repeats);
  form->addRow(QString(), UnitSize);
  form->addRow(QStringLiteral("&Breite:"), Width);
  form->addRow(QStringLiteral("&Höhe:"), Height);
  form->addRow(QStringLiteral("&Einheit:"), Units);
  form->addRow(QStringLiteral("&Größe:"), Sizes);
  form->addRow(QStringLiteral("&Auflösung:"), Resolution);
  form->addRow(QStringLiteral("&Dateityp:"), FileType);
  form->addRow(QString(), Elements);
  form->addRow(CutOut);
  form->addRow(QString(), SizeProblem);  // last: shown or not, it moves nothing above it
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
  const QSignalBlocker symmetry(Symmetry), scale(Scale), repeats(Repeats), units(Units), resolution(Resolution),
      fileType(FileType);
  Symmetry->setCurrentRow(RowOf(settings.design));
  Scale->setValue(settings.design.Scale());
  Repeats->setCurrentIndex(static_cast<int>(settings.repeat));
  Units->setCurrentIndex(static_cast<int>(&EntryOf(settings.unit) - kUnits.data()));
  Resolution->setValue(settings.dotsPerInch);
  FileType->setCurrentIndex(static_cast<int>(settings.fileType));
  pixels_ = QSize(settings.width, settings.height);
  Sizes->setCurrentIndex(settings.sizeChoice ? static_cast<int>(*settings.sizeChoice) : -1);
  Elements->setChecked(settings.elements);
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

int ExportDialog::ExportWidth() const { return pixels_.width(); }
int ExportDialog::ExportHeight() const { return pixels_.height(); }
RepeatLayout ExportDialog::Repeat() const { return static_cast<RepeatLayout>(std::max(Repeats->currentIndex(), 0)); }
int ExportDialog::DotsPerInch() const { return Resolution->value(); }
LengthUnit ExportDialog::Unit() const { return kUnits[static_cast<std::size_t>(std::max(Units->currentIndex(), 0))].unit; }
PictureFileFormat ExportDialog::FileFormat() const {
  return static_cast<PictureFileFormat>(std::max(FileType->currentIndex(), 0));
}

ExportSettings ExportDialog::Settings() const {
  ExportSettings settings{.design = Design(),
                          .sizeChoice = std::nullopt,
                          .width = pixels_.width(),
                          .height = pixels_.height(),
                          .dotsPerInch = DotsPerInch(),
                          .unit = Unit(),
                          .repeat = Repeat(),
                          .fileType = FileFormat(),
                          .elements = Elements->isChecked()};
  if (Sizes->currentIndex() >= 0) settings.sizeChoice = static_cast<SizeChoice>(Sizes->currentIndex());
  return settings;
}

ExportChoice ExportDialog::Choice() const {
  return ExportChoice{.picture = subject_.origin,
                      .cutX = subject_.cutX,
                      .cutY = subject_.cutY,
                      .design = Design(),
                      .repeat = Repeat(),
                      .size = {pixels_.width(), pixels_.height()},
                      .sizeWording = Wording(),
                      .dotsPerInch = DotsPerInch(),
                      .fileType = FileFormat(),
                      .elements = Elements->isChecked()};
}

// The paper chosen, if any, and the lengths exactly as the fields show them.
SizeWording ExportDialog::Wording() const {
  SizeWording wording;
  if (const int choice = Sizes->currentIndex(); choice >= 0) {
    const SizeEntry& entry = kSizes[static_cast<std::size_t>(choice)];
    if (entry.paper) wording.paper = PaperSheet{.paper = *entry.paper, .landscape = entry.landscape};
  }
  const int decimals = EntryOf(Unit()).decimals;
  wording.width = DecimalLength(Width->value(), decimals, Unit());
  wording.height = DecimalLength(Height->value(), decimals, Unit());
  return wording;
}

void ExportDialog::SetWriting(bool writing) {
  writing_ = writing;
  EnableSave();
}

bool ExportDialog::TakeFileType(PictureFileFormat format) {
  FileType->setCurrentIndex(static_cast<int>(format));
  return SizeProblem->text().isEmpty();
}

// "Speichern …" waits while a file is written and while the size is too
// large for the file type.
void ExportDialog::EnableSave() { SaveButton->setEnabled(!writing_ && SizeProblem->text().isEmpty()); }

// The scale belongs to the groups: the window's method is built as the
// window builds it, from the picture brought to 480 x 360.
void ExportDialog::SymmetryChanged() {
  const bool tiled = !Design().Method();
  Scale->setEnabled(tiled);
  if (!tiled) {
    const QSignalBlocker blocker(Scale);
    Scale->setValue(1);
  }
  // A frieze is one band: it repeats along its length only, straight.
  const bool band = Design().Frieze().has_value();
  Repeats->setEnabled(!band);
  Repeats->setToolTip(band ? QStringLiteral("Ein Bandornament wiederholt sich nur in seiner Länge.") : QString());
  if (band && Repeat() != RepeatLayout::Straight) {
    const QSignalBlocker blocker(Repeats);
    Repeats->setCurrentIndex(static_cast<int>(RepeatLayout::Straight));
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
      const PatternPeriod unit = UnitSizeInLayout(Design().UnitSize(), Repeat());
      return {unit.width, unit.height};
    }
    default: {
      const SizeEntry& entry = kSizes[static_cast<std::size_t>(choice)];
      QSize size(entry.width, entry.height);
      if (entry.paper) {
        const PixelSize paper = PaperPixels(*entry.paper, entry.landscape, DotsPerInch());
        size = QSize(static_cast<int>(paper.width), static_cast<int>(paper.height));
      }
      if (Design().Frieze()) size.setHeight(Design().UnitSize().height);
      return size;
    }
  }
}

// A frieze's band is as high as it is: the height field shows it and
// cannot be typed into.
void ExportDialog::FollowTheBand() {
  const bool band = Design().Frieze().has_value();
  if (band) pixels_.setHeight(Design().UnitSize().height);
  Height->setEnabled(Height->isEnabled() && !band);
}

// A size typed that differs from the choice's is the user's own. Only the
// side typed changes: the other may show its pixels rounded.
void ExportDialog::SizeTyped(const QDoubleSpinBox& field) {
  if (settingSize_) return;
  (&field == Width ? pixels_.rwidth() : pixels_.rheight()) = static_cast<int>(PixelsIn(field));
  if (Sizes->currentIndex() >= 0 && SizeOf(static_cast<SizeChoice>(Sizes->currentIndex())) != pixels_) {
    Sizes->setCurrentIndex(-1);
  }
  CheckSize();
  previewTimer_.start();
}

// The fields show the chosen size, which follows the symmetry, scale,
// layout and resolution.
void ExportDialog::FollowChosenSize() {
  const int choice = Sizes->currentIndex();
  const bool tile = choice == static_cast<int>(SizeChoice::SeamlessTile);
  Width->setEnabled(!tile);
  Height->setEnabled(!tile);
  if (choice >= 0) pixels_ = SizeOf(static_cast<SizeChoice>(choice));
  FollowTheBand();
  ShowSize();
  ExplainUnitSize();
  previewTimer_.start();
}

void ExportDialog::ShowSize() {
  const UnitEntry& unit = EntryOf(Unit());
  const int dpi = DotsPerInch();
  // Every size a page may have; CheckSize says when the file type holds less.
  const double step = std::pow(10.0, -unit.decimals);
  const double largest = std::floor(LengthOf(std::int64_t{kMaxPageInches} * dpi, unit.unit, dpi) / step) * step;
  settingSize_ = true;
  for (const auto& [field, pixels] : {std::pair{Width, pixels_.width()}, std::pair{Height, pixels_.height()}}) {
    field->setDecimals(unit.decimals);
    field->setRange(step, largest);
    field->setSuffix(QStringLiteral(" ") + QString::fromUtf8(unit.text));
    field->setValue(LengthOf(pixels, unit.unit, dpi));
  }
  settingSize_ = false;
  CheckSize();
}

// The field's length, exactly as it shows it, in whole pixels; at least one.
std::int64_t ExportDialog::PixelsIn(const QDoubleSpinBox& field) const {
  const Length length = DecimalLength(field.value(), EntryOf(Unit()).decimals, Unit());
  return std::max<std::int64_t>(1, PixelsOf(length, DotsPerInch()));
}

// A size of the user's own keeps what the fields show: millimetres become
// other pixels, pixels stay. A choice follows on its own: a paper's pixels
// change, the others' do not.
void ExportDialog::ResolutionChanged() {
  if (Sizes->currentIndex() < 0 && Unit() != LengthUnit::Pixel) {
    pixels_ = QSize(static_cast<int>(PixelsIn(*Width)), static_cast<int>(PixelsIn(*Height)));
  }
  FollowChosenSize();
}

// "Der Rapport ist 4,9 × 8,5 cm groß.": the unit of the layout at the resolution.
void ExportDialog::ExplainUnitSize() {
  const PatternPeriod unit = UnitSizeInLayout(Design().UnitSize(), Repeat());
  const auto cm = [this](int pixels) {
    return DialogLocale().toString(LengthOf(pixels, LengthUnit::Centimetre, DotsPerInch()), 'f', 1);
  };
  UnitSize->setText(QStringLiteral("Der Rapport ist %1 × %2 cm groß.").arg(cm(unit.width), cm(unit.height)));
}

// A page may be 200 inches a side, any other file 16384 pixels; a larger
// size cannot be saved, and the line under the choices says why.
void ExportDialog::CheckSize() {
  const bool page = IsPageFormat(FileFormat());
  const std::int64_t largest = page ? std::int64_t{kMaxPageInches} * DotsPerInch() : kMaxPatternSide;
  QString problem;
  if (pixels_.width() > largest || pixels_.height() > largest) {
    problem = page ? QStringLiteral("Eine PDF- oder SVG-Seite ist höchstens 200 Zoll (5080 mm) groß; das sind "
                                    "bei %1 dpi %2 Pixel je Seite.")
                         .arg(DotsPerInch())
                         .arg(largest)
                   : QStringLiteral("Ein PNG-, JPEG- oder Bitmap-Bild hat höchstens %1 Pixel je Seite; größer "
                                    "geht es als PDF oder SVG.")
                         .arg(largest);
  }
  SizeProblem->setText(problem);
  SizeProblem->setVisible(!problem.isEmpty());
  EnableSave();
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
  ScaleMeaning->setText(ScaleText(Scale->value(), !Design().Method()));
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
                             .repeat = Repeat(),
                             .elements = Elements->isChecked(),
                             .exportSize = {pixels_.width(), pixels_.height()},
                             .previewSize = FitInside(pixels_.width(), pixels_.height(), box.width(), box.height())});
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
