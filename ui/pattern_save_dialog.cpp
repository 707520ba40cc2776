/*
 * Offers the pattern's file types as name filters and completes the typed name on confirming:
 * accept() reads the dialog's name field, adds the extension that TypeIndex() calls for, and only
 * then hands over to Qt's accept().
 */
#include "pattern_save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "file_dialog_look.h"
#include "pattern_export.h"

namespace mosalith {

PatternSaveDialog::PatternSaveDialog(QWidget* parent, const QString& startFolder)
    : QFileDialog(parent, QString(), startFolder) {
  GiveFileDialogItsLook(*this);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters(PatternFileTypes());
  selectNameFilter(PatternFileTypes().first());
}

int PatternSaveDialog::TypeIndex() const {
  // -1 when the selected filter is not among PatternFileTypes().
  return static_cast<int>(PatternFileTypes().indexOf(selectedNameFilter()));
}

void PatternSaveDialog::accept() {
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // Without that field the name counts as empty, and Qt's accept() runs alone.
  const QString typed = name ? name->text() : QString();
  // Several quoted names, a folder to go into, or nothing: Qt's own handling.
  if (typed.isEmpty() || typed.contains(QLatin1Char('"')) || QFileInfo(directory().absoluteFilePath(typed)).isDir()) {
    QFileDialog::accept();
    return;
  }
  const QString complete = WithTypeExtension(typed, TypeIndex());
  if (complete != typed) SetTypedName(*this, complete);
  QFileDialog::accept();
}

}  // namespace mosalith
