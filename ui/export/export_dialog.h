#pragma once
// "Muster exportieren": the current cut-out as the window's method, any of
// the 17 wallpaper groups or the 7 friezes, at any scale and size, straight
// or in a textile repeat, with its symmetry elements drawn in where asked,
// at a resolution and in a file type, with a preview of what will be
// written. The dialog chooses, the file too; the caller writes the picture
// it hands over (TakePicture), and keeps the choices (Settings).
// The units are built beside the window's thread, so the dialog answers at
// once and its preview follows when the unit is ready.

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <optional>

#include "background_write.h"
#include "pattern/element_overlay.h"
#include "pattern/pattern_design.h"
#include "pattern/repeat_layout.h"
#include "pictures/picture_writer.h"
#include "pictures/print_size.h"
#include "raster/raster_image.h"
#include "unit_worker.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace mosalith {

class PatternFileChoice;

// What the window shows now. The picture is the one it holds, at its own
// resolution, and must outlive the dialog.
struct ExportSubject {
  const RasterImage& picture;
  int cutX = 0;
  int cutY = 0;
  PatternDesign design = {};  // the window's method at its field count
};

// The size choices beside the width and height, in their order: sizes in
// pixels, then papers upright and on their side, whose pixels follow the
// resolution.
enum class SizeChoice {
  AsInWindow,
  SeamlessTile,
  FullHd,
  Uhd4K,
  A4Portrait,
  A4Landscape,
  A3Portrait,
  A3Landscape,
  A2Portrait,
  A2Landscape,
  LetterPortrait,
  LetterLandscape,
};

// What the user chose, handed to the writer and kept by the caller for the
// next export of this run.
struct ExportSettings {
  PatternDesign design = {};  // a window method: whatever the window shows then
  std::optional<SizeChoice> sizeChoice = SizeChoice::AsInWindow;  // none: a size of the user's own
  int width = 320;  // in pixels, whatever unit the fields show
  int height = 320;
  int dotsPerInch = kScreenDotsPerInch;  // what the file says; printed sizes are made at it
  LengthUnit unit = LengthUnit::Pixel;   // of the size fields: pixels, mm or cm
  RepeatLayout repeat = RepeatLayout::Straight;
  PictureFileFormat fileType = PictureFileFormat::Png;  // the type the save dialog selects
  bool elements = false;  // "Symmetrieelemente einzeichnen"
};

class ExportDialog : public QDialog {
  Q_OBJECT

 public:
  // "Speichern …" asks files for the file; a cancelled choice leaves the
  // dialog open.
  ExportDialog(QWidget* parent, const ExportSubject& subject, const ExportSettings& settings,
               PatternFileChoice& files);

  PatternDesign Design() const;
  int ExportWidth() const;  // in pixels
  int ExportHeight() const;
  RepeatLayout Repeat() const;
  int DotsPerInch() const;
  LengthUnit Unit() const;
  PictureFileFormat FileFormat() const;
  ExportSettings Settings() const;
  const QString& FileName() const { return fileName_; }  // once accepted

  // The chosen design's repeat unit in the chosen layout, the one the
  // preview shows; the written picture repeats it over the export's size.
  // Waits for it while it is being built; a failure to build it is thrown.
  RasterImage TakeUnit();

  // What is written: the unit, the size, and the design's elements where
  // they are to be drawn in. Waits for the unit as TakeUnit does.
  ExportPicture TakePicture();

  // The preview as last drawn: the export shrunk to fit, never enlarged.
  const QImage& PreviewImage() const { return preview_; }

  // Waits until the preview shows the current choices, for a caller that
  // looks at it at once.
  void WaitForPreview();

  // The controls, in their tab order.
  QListWidget* Symmetry;
  QSpinBox* Scale;
  QLabel* ScaleMeaning;
  QComboBox* Repeats;  // "Rapport"
  QLabel* UnitSize;    // the repeat unit's printed size
  QDoubleSpinBox* Width;   // in the unit of Units
  QDoubleSpinBox* Height;
  QComboBox* Units;        // Pixel, mm, cm
  QComboBox* Sizes;
  QSpinBox* Resolution;    // "Auflösung", dots per inch
  QComboBox* FileType;     // "Dateityp": PNG, JPEG, Bitmap, PDF, SVG
  QLabel* SizeProblem;     // why the file type cannot hold the size, if it cannot
  QCheckBox* Elements;     // "Symmetrieelemente einzeichnen"
  QLabel* Preview;
  QPushButton* SaveButton;
  QPushButton* CancelButton;

 public slots:
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void AddSymmetryRows();
  void CreatePrintControls();
  void LayOut();
  // The design of a row of the list: 0 the window's, then the groups, then
  // under their heading the friezes.
  PatternDesign DesignOfRow(int row) const;
  int RowOf(const PatternDesign& design) const;
  void Restore(const ExportSettings& settings);
  void SymmetryChanged();
  QSize SizeOf(SizeChoice choice) const;  // with the current symmetry, scale, layout and resolution
  void SizeTyped(const QDoubleSpinBox& field);
  void FollowChosenSize();
  void ExplainScale();
  void FollowTheBand();  // a frieze's height is its band's
  // The print choices: the fields show pixels_ in the unit; a change of the
  // resolution keeps a paper's size, and a size of the user's own as the
  // fields show it (so millimetres stay millimetres, pixels pixels).
  void ShowSize();
  std::int64_t PixelsIn(const QDoubleSpinBox& field) const;
  void ResolutionChanged();
  void ExplainUnitSize();
  void CheckSize();
  // The preview from the unit at hand, or the unit asked for when the
  // design has changed; AskForUnit asks unless it is at hand or on its way.
  void UpdatePreview();
  void AskForUnit();
  void UnitBuilt(UnitAnswer answer);
  // unit_ in the chosen layout, made again when either changes.
  const RasterImage& LaidUnit();
  void DrawPreview();
  // The unit with the elements drawn in, and the corner by the origin at its
  // fullest, made from unit_ once.
  const OverlaidRepeat& OverlaidUnit();

  const ExportSubject subject_;
  PatternFileChoice& files_;
  QString fileName_;
  bool settingSize_ = false;  // while the fields follow a size choice, not the user
  QSize pixels_{320, 320};  // the size written
  std::optional<PatternDesign> unitDesign_;   // the design unit_ was built for
  std::optional<PatternDesign> askedDesign_;  // the design whose unit is on its way
  RasterImage unit_;
  RasterImage laidUnit_;  // unit_ in laidLayout_, for the preview
  std::optional<RepeatLayout> laidLayout_;
  std::optional<OverlaidRepeat> overlaid_;  // of the laid unit, once the elements are asked for
  RepeatLayout overlaidLayout_ = RepeatLayout::Straight;
  std::exception_ptr unitFailure_;  // why unitDesign_'s unit could not be built
  QImage preview_;
  QTimer previewTimer_;  // one redraw for all changes of an event
  UnitWorker worker_;    // last, so that it is gone before what its answers reach
};

}  // namespace mosalith
