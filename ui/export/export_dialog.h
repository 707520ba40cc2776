// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Muster exportieren": the current cut-out as the window's method, any of
// the 17 wallpaper groups or the 7 friezes, at any scale and size, straight
// or in a textile repeat, with its symmetry elements drawn in where asked,
// at a resolution and in a file type, with a preview of what will be
// written. The dialog stays open beside the window and follows it: every
// move of the frame, every picture, the window's method and field count.
// It chooses; "Speichern …" hands its choice to the caller, which writes it.
// The previews are built beside the window's thread (LivePreview), so
// neither the dialog nor the window waits for them.

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "export_choice.h"
#include "pattern/pattern_design.h"
#include "pattern/repeat_layout.h"
#include "pictures/picture_writer.h"
#include "pictures/print_size.h"
#include "preview_worker.h"
#include "raster/raster_image.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace mosalith {

class LivePreview;

// What the window shows now, as the dialog sees it.
struct ExportSubject {
  // A copy of the window's picture that nobody changes; null when none
  // could be made (then pictureFailure says why).
  std::shared_ptr<const RasterImage> picture;
  std::exception_ptr pictureFailure;
  PictureOrigin origin;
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
  // The previews are made by build on a thread of their own.
  ExportDialog(QWidget* parent, const ExportSubject& subject, const ExportSettings& settings,
               PreviewWorker::Build build = PreviewWorker::BuildPreview());
  ~ExportDialog() override;

  // The window has changed: the dialog shows its new state.
  void Follow(const ExportSubject& subject);
  const ExportSubject& Subject() const { return subject_; }

  PatternDesign Design() const;
  int ExportWidth() const;  // in pixels
  int ExportHeight() const;
  RepeatLayout Repeat() const;
  int DotsPerInch() const;
  LengthUnit Unit() const;
  PictureFileFormat FileFormat() const;
  ExportSettings Settings() const;
  // What "Speichern …" writes and "Befehl kopieren" names, as chosen now.
  ExportChoice Choice() const;

  // While a file is written: no second "Speichern …".
  void SetWriting(bool writing);
  // The file the save dialog chose is of this type: the type's choice
  // follows it. False when the size is too large for it (the dialog says why).
  bool TakeFileType(PictureFileFormat format);

  // The preview as last drawn: the export shrunk to fit, never enlarged.
  const QImage& PreviewImage() const;
  // The preview shows the current choices and window.
  bool PreviewCurrent() const;
  // Waits until it does, for a caller that looks at it at once.
  void WaitForPreview();
  LivePreview& Live() { return *live_; }

  // The controls, in their tab order; the line on the cut-out after the elements.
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
  QLabel* CutOut;
  QLabel* Preview;
  QPushButton* CommandButton;
  QPushButton* SaveButton;
  QPushButton* CloseButton;

 signals:
  // "Speichern …" was pressed: Choice() is what to write.
  void SaveAsked();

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
  void ShowWindowDesign();
  void SymmetryChanged();
  QSize SizeOf(SizeChoice choice) const;  // with the current symmetry, scale, layout and resolution
  void SizeTyped(const QDoubleSpinBox& field);
  void FollowChosenSize();
  void FollowTheBand();  // a frieze's height is its band's
  QString ScaleText(int scale, bool group) const;
  void ExplainScale();
  void KeepScaleLineHeight();
  // The print choices: the fields show pixels_ in the unit; a change of the
  // resolution keeps a paper's size, and a size of the user's own as the
  // fields show it (so millimetres stay millimetres, pixels pixels).
  void ShowSize();
  std::int64_t PixelsIn(const QDoubleSpinBox& field) const;
  SizeWording Wording() const;
  void ResolutionChanged();
  void ExplainUnitSize();
  void CheckSize();
  void EnableSave();
  void CopyCommand();
  void UpdatePreview();

  ExportSubject subject_;
  bool settingSize_ = false;  // while the fields follow a size choice, not the user
  QSize pixels_{320, 320};    // the size written
  bool writing_ = false;      // a file is being written
  QTimer previewTimer_;       // one request for all changes of an event
  LivePreview* live_;
};

}  // namespace mosalith
