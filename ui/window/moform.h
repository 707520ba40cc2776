// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window "Mosalith": the picture list, the method and size groups,
// the original view with the cut-out frame and the pattern view.

#include <QString>
#include <QWidget>
#include <functional>
#include <random>

#include "pattern/original_view.h"
#include "pattern/pattern_design.h"
#include "raster/picture_holder.h"
#include "ui/export/export_choice.h"

class QLabel;
class QMouseEvent;
class QPushButton;

namespace mosalith {

struct ExportSubject;
class FrameKeys;
class OpenPictureDialog;
class PaintBox;
class Panel;
class PatternCommands;
class PatternExport;
class PatternFileChoice;
class PictureDrop;
class RadioGroup;
class SampleList;

class Tmoform : public QWidget {
  Q_OBJECT

 public:
  explicit Tmoform(QWidget* parent = nullptr);
  ~Tmoform() override;

  // The event handlers. Each takes the object that raised the event and
  // ignores it. A failure leaving a handler that an event ran is reported by
  // RunHandler.
  void Panel51Resize(QObject* Sender);
  void ListeClick(QObject* Sender);
  void PBrechtsPaint(QObject* Sender);
  void PBlinksPaint(QObject* Sender);
  void PB3MDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void PB3MMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
  void PB3MUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void Button1Click(QObject* Sender);
  void auswahl2Click(QObject* Sender);
  void FormActivate(QObject* Sender);

  // Runs a handler for an event; a failure leaving it ends any mouse hold and
  // is reported (after the paint in progress, when it comes from a paint).
  // An open export dialog then follows what the handler changed.
  void RunHandler(const std::function<void()>& handler);

  // Loads a JPEG, bitmap or PNG file, read as what its first bytes show, and
  // redraws both views: what a drop or a file named at start opens. A
  // failure is reported and leaves the picture as it was.
  void OpenPicture(const QString& fileName);

  // "Mosalith": the window's title, which the start-up also gives the
  // application.
  static QString Title();

  // Where failure reports go; a message box unless replaced (tests record them).
  std::function<void(const QString&)> ShowFailure;

  // The design the window shows: the method group's method at the size
  // group's field count, where exactly index 1 means "36 Felder" and any
  // other, none chosen included, "16 Felder".
  PatternDesign DesignShown() const;

  // The components, in the order of the window description.
  OpenPictureDialog* LadenD;
  Panel* Panel6;
  Panel* mosalith;
  Panel* Panel1;
  PictureHolder Image3{480, 360};  // the source picture
  PictureHolder Image1{80, 80};    // the cut-out tile
  QLabel* Label1;
  QLabel* Label2;
  PictureHolder Image2{160, 160};  // the rosette
  QPushButton* Button1;
  SampleList* Liste;
  RadioGroup* auswahl1;
  RadioGroup* auswahl2;
  Panel* Panel2;
  Panel* Panel3;
  PaintBox* PBrechts;
  Panel* Panel7;
  Panel* Panel4;
  PaintBox* PBlinks;
  Panel* Panel5;

  // Beyond the window's own events: keeping the pattern (context menu of
  // PBlinks, Ctrl+S, Ctrl+C, Ctrl+Shift+S), which saves and exports to a
  // file asked for alike, pictures dropped on the window, and the frame
  // moved by Ctrl+arrow keys.
  PatternFileChoice* FileChoice = nullptr;
  PatternCommands* Commands = nullptr;
  PatternExport* Export = nullptr;
  PictureDrop* Drop = nullptr;
  FrameKeys* Keys = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateComponents();
  void NameComponents();
  void WireEvents();
  void WireAdditions();
  void ReportFailure(const QString& text);
  // The pointer over the original view: an open hand over the frame's hit
  // area, a closed hand while the frame is held, the arrow elsewhere.
  void ShowDragPointer(int X, int Y);
  // The frame moved by a key: clamped as a drag clamps it, both views redrawn.
  void MoveCutOut(int dx, int dy);
  // What the export's dialog follows: the picture comes separately.
  ExportSubject ShownToExport() const;
  void FollowInExport();
  void CentreOnScreen(QMargins frame);  // the frame the window has or will get
  void CentreWithFrame();

  bool activated_ = false;
  bool deferReports_ = false;  // while the window is being shown
  bool awaitingFrame_ = false;  // centred before a window manager's frame was known
  std::mt19937 random_;
  OriginalView originalView_;  // Image3 stretched, kept while it stays the same
  PictureOrigin pictureOrigin_;  // where Image3's picture came from, for the export's command
};

}  // namespace mosalith
