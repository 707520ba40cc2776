#pragma once
// Keeping the pattern: "Muster speichern …" writes the pattern view's picture
// to a PNG, JPEG or bitmap file, "Muster kopieren" puts it on the clipboard.
// Both sit in the view's context menu and on window-wide shortcuts.

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

#include "raster/raster_image.h"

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

// A file name chosen in the save dialog and the file type selected with it
// (counted from 0). An empty name: the user cancelled.
struct ChosenFile {
  QString fileName;
  int typeIndex = 0;
};

class PatternExport : public QObject {
  Q_OBJECT

 public:
  using Runner = std::function<void(const std::function<void()>&)>;

  // The actions go on the window, so their shortcuts work whichever control
  // has the focus; runHandler reports what fails, as for any event.
  PatternExport(QWidget* window, const PaintBox* view, Runner runHandler);

  QAction* SaveAction() const { return save_; }
  QAction* CopyAction() const { return copy_; }
  QMenu* Menu() const { return menu_; }

  // Opens the context menu with its corner at the global position.
  void ShowMenu(QPoint globalPosition);

  // Asks for the file to write, from the starting folder: the toolkit's save
  // dialog unless replaced (tests answer without a modal dialog).
  std::function<ChosenFile(const QString& startFolder)> ChooseFile;

  void Save();
  void Copy();

 private:
  ChosenFile AskInDialog(const QString& startFolder);

  QWidget* window_;
  const PaintBox* view_;
  Runner runHandler_;
  QAction* save_;
  QAction* copy_;
  QMenu* menu_;
  QString lastSaveFolder_;  // this run's only: nothing is kept between runs
};

}  // namespace mosalith
