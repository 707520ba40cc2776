// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeping the pattern: "Muster speichern …" writes the pattern view's picture
// to a PNG, JPEG or bitmap file, "Muster kopieren" puts it on the clipboard,
// and "Muster exportieren …" (ui/export) writes the cut-out as any method or
// wallpaper group at any scale and size. All three sit in the view's context
// menu and on window-wide shortcuts; the window runs what they trigger.

#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace mosalith {

class PaintBox;
class PatternFileChoice;

class PatternCommands : public QObject {
  Q_OBJECT

 public:
  // The actions go on the window, so their shortcuts work whichever control
  // has the focus. Saving asks for its file through files.
  PatternCommands(QWidget* window, const PaintBox* view, PatternFileChoice& files);

  QAction* SaveAction() const { return save_; }
  QAction* CopyAction() const { return copy_; }
  QAction* ExportAction() const { return export_; }
  QMenu* Menu() const { return menu_; }

  // Opens the context menu with its corner at the global position.
  void ShowMenu(QPoint globalPosition);

  // Save fails with a German message that names the file.
  void Save();
  void Copy();

 private:
  const PaintBox* view_;
  PatternFileChoice& files_;
  QAction* save_;
  QAction* copy_;
  QAction* export_;
  QMenu* menu_;
};

}  // namespace mosalith
