/*
 * Runs the pattern's save, copy and export from three actions shared by the window's shortcuts and
 * a context menu. A triggered action passes its work to the runner given at construction, so an
 * exception from a failed write surfaces there. Save and Export both get their file through
 * ChooseFile, complete its extension and remember its folder once the write succeeds. Picture
 * write errors are turned into German messages on the way out.
 */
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
#include <new>
#include <stdexcept>
#include <utility>

#include "pictures/picture_writer.h"
#include "ui/controls/paint_box.h"
#include "ui/controls/raster_to_qimage.h"
#include "ui/dialogs/modal.h"
#include "ui/dialogs/pattern_save_dialog.h"
#include "ui/dialogs/picture_failure_text.h"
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

// Runs a write, reporting its failures in the window's language.
template <typename Write>
auto InGerman(const Write& write) {
  // Only PictureWriteError is translated; any other exception, such as std::bad_alloc, passes
  // through unchanged for the caller to handle. The write's own result is returned as it is.
  try {
    return write();
  } catch (const PictureWriteError& failure) {
    throw std::runtime_error(SaveFailureText(failure).toStdString());
  }
}

}  // namespace

QString SaveDialogFolder(const QString& lastSaveFolder) {
  // The remembered folder may have been deleted or unmounted since the last save, so it is checked
  // again each time.
  if (!lastSaveFolder.isEmpty() && QFileInfo(lastSaveFolder).isDir()) return lastSaveFolder;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

void WritePatternFile(const RasterImage& pattern, const QString& fileName) {
  InGerman([&] { WritePictureFile(QFile::encodeName(fileName).toStdString(), pattern); });
}

PatternExport::PatternExport(QWidget* window, const PaintBox* view, Runner runHandler)
    : QObject(window),
      window_(window),
      view_(view),
      runHandler_(std::move(runHandler)),
      save_(WindowAction(window, QStringLiteral("Muster speichern …"), Qt::CTRL | Qt::Key_S)),
      copy_(WindowAction(window, QStringLiteral("Muster kopieren"), Qt::CTRL | Qt::Key_C)),
      export_(WindowAction(window, QStringLiteral("Muster exportieren …"), Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
      menu_(new QMenu(window)) {
  // The menu holds the same action objects as the window, so a menu click and a shortcut end in
  // the same triggered signal.
  menu_->addAction(save_);
  menu_->addAction(copy_);
  menu_->addAction(export_);
  // Set here as the default; a caller may replace it later, and both Save and Export then use the
  // replacement.
  ChooseFile = [this](const QString& startFolder) { return AskInDialog(startFolder); };
  connect(save_, &QAction::triggered, this, [this] { runHandler_([this] { Save(); }); });
  connect(copy_, &QAction::triggered, this, [this] { runHandler_([this] { Copy(); }); });
  connect(export_, &QAction::triggered, this, [this] { runHandler_([this] { Export(); }); });
}

void PatternExport::ShowMenu(QPoint globalPosition) { menu_->popup(globalPosition); }

void PatternExport::Save() {
  // A dialog opened during a drag would take the mouse and leave the frame
  // stuck to the pointer after the release.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
  const ChosenFile chosen = ChooseFile(SaveDialogFolder(lastSaveFolder_));
  if (chosen.fileName.isEmpty()) return;
  // The name is completed before the write, so the folder taken below belongs to the file really
  // written. When the write throws, lastSaveFolder_ keeps its old value.
  const QString fileName = WithTypeExtension(chosen.fileName, chosen.typeIndex);
  WritePatternFile(view_->Backing(), fileName);
  lastSaveFolder_ = QFileInfo(fileName).absolutePath();
}

// The dialog asks for the file itself, with the save dialog of "Muster
// speichern …", and builds the repeat unit for its preview; the write then
// runs beside the window.
void PatternExport::Export() {
  if (QGuiApplication::mouseButtons() != Qt::NoButton || !Subject) return;
  ExportDialog dialog(window_, Subject(), exportSettings_);
  // Works out the start folder each time the dialog asks, not once when it is set up.
  dialog.ChooseFile = [this] { return ChooseFile(SaveDialogFolder(lastSaveFolder_)); };
  const bool accepted = RunModal(dialog) == QDialog::Accepted;
  // Taken before the check for acceptance, so settings changed in a cancelled dialog are there
  // again at the next export.
  exportSettings_ = dialog.Settings();
  if (!accepted) return;
  const QString fileName = WithTypeExtension(dialog.Chosen().fileName, dialog.Chosen().typeIndex);
  bool written = false;
  try {
    written = InGerman([&] {
      return WriteRepeatedInBackground(window_, fileName, dialog.TakeUnit(), dialog.ExportWidth(),
                                       dialog.ExportHeight(), ExportQuietTime);
    });
  } catch (const std::bad_alloc&) {
    // Running out of memory is no PictureWriteError and slips past InGerman, so it gets its own
    // message here.
    throw std::runtime_error(ExportOutOfMemoryText().toStdString());
  }
  // A write that returns false without throwing leaves the remembered folder alone.
  if (written) lastSaveFolder_ = QFileInfo(fileName).absolutePath();
}

void PatternExport::Copy() { QGuiApplication::clipboard()->setImage(CopyOf(view_->Backing())); }

ChosenFile PatternExport::AskInDialog(const QString& startFolder) {
  PatternSaveDialog dialog(window_, startFolder);
  // Cancelling gives a default ChosenFile, whose empty file name is what Save takes as the sign to
  // stop.
  if (RunModal(dialog) != QDialog::Accepted || dialog.FileToWrite().isEmpty()) return {};
  return {dialog.FileToWrite(), dialog.TypeIndex()};
}

}  // namespace mosalith
