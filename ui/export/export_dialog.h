#pragma once
// "Muster exportieren": the current cut-out as the window's method or any of
// the 17 wallpaper groups, at any scale and size, with a preview of what will
// be written. The dialog stays open beside the window and follows it: every
// move of the frame, every picture, the window's method and field count.
// It chooses; "Speichern …" hands its choice to the caller, which writes it.
// The previews are built beside the window's thread (LivePreview), so
// neither the dialog nor the window waits for them.

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>

#include "export_choice.h"
#include "pattern/pattern_design.h"
#include "preview_worker.h"
#include "raster/raster_image.h"

class QComboBox;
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

// The size choices beside the width and height, in their order.
enum class SizeChoice { AsInWindow, SeamlessTile, FullHd, Uhd4K, A4Landscape };

// What the user chose, kept by the caller for the next export of this run.
struct ExportSettings {
  PatternDesign design = {};  // a window method: whatever the window shows then
  std::optional<SizeChoice> sizeChoice = SizeChoice::AsInWindow;  // none: a size of the user's own
  int width = 320;
  int height = 320;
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
  int ExportWidth() const;
  int ExportHeight() const;
  ExportSettings Settings() const;
  // What "Speichern …" writes and "Befehl kopieren" names, as chosen now.
  ExportChoice Choice() const;

  // While a file is written: no second "Speichern …".
  void SetWriting(bool writing);

  // The preview as last drawn: the export shrunk to fit, never enlarged.
  const QImage& PreviewImage() const;
  // The preview shows the current choices and window.
  bool PreviewCurrent() const;
  // Waits until it does, for a caller that looks at it at once.
  void WaitForPreview();
  LivePreview& Live() { return *live_; }

  // The controls, in their tab order; the line on the cut-out after the sizes.
  QListWidget* Symmetry;
  QSpinBox* Scale;
  QLabel* ScaleMeaning;
  QSpinBox* Width;
  QSpinBox* Height;
  QComboBox* Sizes;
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
  void LayOut();
  // The design of a row of the list: 0 the window's, then the groups.
  PatternDesign DesignOfRow(int row) const;
  int RowOf(const PatternDesign& design) const;
  void Restore(const ExportSettings& settings);
  void ShowWindowDesign();
  void SymmetryChanged();
  QSize SizeOf(SizeChoice choice) const;  // with the current symmetry and scale
  void SizeTyped();
  void FollowChosenSize();
  QString ScaleText(int scale, bool group) const;
  void ExplainScale();
  void KeepScaleLineHeight();
  void CopyCommand();
  void UpdatePreview();

  ExportSubject subject_;
  bool settingSize_ = false;  // while the fields follow a size choice, not the user
  QTimer previewTimer_;       // one request for all changes of an event
  LivePreview* live_;
};

}  // namespace mosalith
