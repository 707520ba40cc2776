// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_commands.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QWidget>

#include "pictures/picture_writer.h"
#include "pictures/print_size.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/raster_to_qimage.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/dialogs/save_failure_text.h"

namespace mosalith {
namespace {

QAction* WindowAction(QWidget* window, const QString& text, QKeyCombination keys) {
  auto* action = new QAction(text, window);
  action->setShortcut(QKeySequence(keys));
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);  // not shown anywhere: the window has no action menu
  return action;
}

}  // namespace

PatternCommands::PatternCommands(QWidget* window, const PaintBox* view, PatternFileChoice& files)
    : QObject(window),
      view_(view),
      files_(files),
      save_(WindowAction(window, QStringLiteral("Muster speichern …"), Qt::CTRL | Qt::Key_S)),
      copy_(WindowAction(window, QStringLiteral("Muster kopieren"), Qt::CTRL | Qt::Key_C)),
      export_(WindowAction(window, QStringLiteral("Muster exportieren …"), Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
      menu_(new QMenu(window)) {
  menu_->addAction(save_);
  menu_->addAction(copy_);
  menu_->addAction(export_);
}

void PatternCommands::ShowMenu(QPoint globalPosition) { menu_->popup(globalPosition); }

void PatternCommands::Save() {
  // A dialog opened during a drag would take the mouse and leave the frame
  // stuck to the pointer after the release.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
  const QString fileName = files_.Ask();
  if (fileName.isEmpty()) return;
  InGerman([&] { WritePictureFile(QFile::encodeName(fileName).toStdString(), view_->Backing()); });
  files_.Written(fileName);
}

// The clipboard's image says 96 dpi, as a saved pattern does, whatever the
// screen: pasted into a document it takes the size it has in the window.
void PatternCommands::Copy() {
  QImage image = CopyOf(view_->Backing());
  const auto perMetre = static_cast<int>(PixelsPerMetre(kScreenDotsPerInch));
  image.setDotsPerMeterX(perMetre);
  image.setDotsPerMeterY(perMetre);
  QGuiApplication::clipboard()->setImage(image);
}

}  // namespace mosalith
