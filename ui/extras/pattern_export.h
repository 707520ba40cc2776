#pragma once
// Keeping the pattern: "Muster speichern …" writes the pattern view's picture
// to a PNG, JPEG or bitmap file, "Muster kopieren" puts it on the clipboard,
// "Muster exportieren …" writes the cut-out as any method or wallpaper group
// at any scale and size. All three sit in the view's context menu and on
// window-wide shortcuts.

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

#include "raster/raster_image.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/export/background_write.h"
#include "ui/export/export_dialog.h"

class QAction;
class QMenu;
class QWidget;

namespace mosalith {

class PaintBox;

// Where the save dialog opens: the folder of the last save, else the user's
// pictures folder, else home.
QString SaveDialogFolder(const QString& lastSaveFolder);

// Writes the picture to the file whole or not at all; the extension picks
// the format. Fails with a German message that names the file.
void WritePatternFile(const RasterImage& pattern, const QString& fileName);

class PatternExport : public QObject {
  Q_OBJECT

 public:
  using Runner = std::function<void(const std::function<void()>&)>;

  // The actions go on the window, so their shortcuts work whichever control
  // has the focus; runHandler reports what fails, as for any event.
  PatternExport(QWidget* window, const PaintBox* view, Runner runHandler);

  QAction* SaveAction() const { return save_; }
  QAction* CopyAction() const { return copy_; }
  QAction* ExportAction() const { return export_; }
  QMenu* Menu() const { return menu_; }

  // Opens the context menu with its corner at the global position.
  void ShowMenu(QPoint globalPosition);

  // Asks for the file to write, from the starting folder: the toolkit's save
  // dialog unless replaced (tests answer without a modal dialog).
  std::function<ChosenFile(const QString& startFolder)> ChooseFile;

  // What the window shows now, for the export; without it nothing is exported.
  std::function<ExportSubject()> Subject;

  // How long an export runs before its progress shows (tests shorten it, so
  // that no machine is fast enough to finish first).
  std::chrono::milliseconds ExportQuietTime = kQuietWriteTime;

  void Save();
  void Copy();
  void Export();

 private:
  ChosenFile AskInDialog(const QString& startFolder);

  QWidget* window_;
  const PaintBox* view_;
  Runner runHandler_;
  QAction* save_;
  QAction* copy_;
  QAction* export_;
  QMenu* menu_;
  // This run's only: nothing is kept between runs.
  QString lastSaveFolder_;
  ExportSettings exportSettings_;
};

}  // namespace mosalith
