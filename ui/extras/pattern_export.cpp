#include "pattern_export.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QWidget>
#include <stdexcept>
#include <utility>

#include "pictures/picture_writer.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/raster_to_qimage.h"
#include "ui/dialogs/modal.h"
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

QString SaveDialogFolder(const QString& lastSaveFolder) {
  if (!lastSaveFolder.isEmpty() && QFileInfo(lastSaveFolder).isDir()) return lastSaveFolder;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

void WritePatternFile(const RasterImage& pattern, const QString& fileName) {
  try {
    WritePictureFile(QFile::encodeName(fileName).toStdString(), pattern);
  } catch (const PictureWriteError& failure) {
    throw std::runtime_error(SaveFailureText(failure).toStdString());  // reported in the window's language
  }
}

PatternExport::PatternExport(QWidget* window, const PaintBox* view, Runner runHandler)
    : QObject(window),
      window_(window),
      view_(view),
      runHandler_(std::move(runHandler)),
      save_(WindowAction(window, QStringLiteral("Muster speichern …"), Qt::CTRL | Qt::Key_S)),
      copy_(WindowAction(window, QStringLiteral("Muster kopieren"), Qt::CTRL | Qt::Key_C)),
      menu_(new QMenu(window)) {
  menu_->addAction(save_);
  menu_->addAction(copy_);
  ChooseFile = [this](const QString& startFolder) { return AskInDialog(startFolder); };
  connect(save_, &QAction::triggered, this, [this] { runHandler_([this] { Save(); }); });
  connect(copy_, &QAction::triggered, this, [this] { runHandler_([this] { Copy(); }); });
}

void PatternExport::ShowMenu(QPoint globalPosition) { menu_->popup(globalPosition); }

void PatternExport::Save() {
  // A dialog opened during a drag would take the mouse and leave the frame
  // stuck to the pointer after the release.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
  const ChosenFile chosen = ChooseFile(SaveDialogFolder(lastSaveFolder_));
  if (chosen.fileName.isEmpty()) return;
  const QString fileName = WithTypeExtension(chosen.fileName, chosen.typeIndex);
  WritePatternFile(view_->Backing(), fileName);
  lastSaveFolder_ = QFileInfo(fileName).absolutePath();
}

void PatternExport::Copy() { QGuiApplication::clipboard()->setImage(CopyOf(view_->Backing())); }

ChosenFile PatternExport::AskInDialog(const QString& startFolder) {
  PatternSaveDialog dialog(window_, startFolder);
  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return {dialog.selectedFiles().first(), dialog.TypeIndex()};
}

}  // namespace mosalith
