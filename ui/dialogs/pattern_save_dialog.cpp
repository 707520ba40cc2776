/*
 * Offers three picture types for saving and completes the typed name before Qt handles it. One
 * table holds each type's filter and extension, and a type's position in it links the dialog's
 * selection to the extension added. On confirming, accept() takes the text from the name field,
 * completes it, writes it back if it changed and only then hands over to the base class.
 */
#include "pattern_save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <array>

#include "file_dialog_look.h"

namespace mosalith {
namespace {

struct FileType {
  const char* filter;
  const char* extension;
};
// The first entry is both the dialog's initial type and the fallback for an unknown index.
constexpr std::array<FileType, 3> kFileTypes{{
    {"PNG-Bild (*.png)", "png"},
    {"JPEG-Bild (*.jpg *.jpeg)", "jpg"},
    {"Windows-Bitmap (*.bmp)", "bmp"},
}};

}  // namespace

const QStringList& PatternFileTypes() {
  static const QStringList filters = [] {
    QStringList list;
    for (const FileType& type : kFileTypes) list << QString::fromUtf8(type.filter);
    return list;
  }();
  return filters;
}

QString PatternFileTypeExtension(int typeIndex) {
  // TypeIndex() gives -1 when the selected filter is not in the list; an index out of range counts
  // as PNG.
  if (typeIndex < 0 || typeIndex >= static_cast<int>(kFileTypes.size())) typeIndex = 0;
  return QString::fromLatin1(kFileTypes[static_cast<std::size_t>(typeIndex)].extension);
}

QString WithTypeExtension(const QString& fileName, int typeIndex) {
  // Only the file's own name counts: a dot in a folder's name is no extension.
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
  for (const char* known : {"png", "jpg", "jpeg", "bmp"}) {
    if (extension == QLatin1String(known)) return fileName;
  }
  // A dot already at the end is reused: "muster." becomes "muster.png", not "muster..png".
  const QString stem = fileName.endsWith(QLatin1Char('.')) ? fileName : fileName + QLatin1Char('.');
  return stem + PatternFileTypeExtension(typeIndex);
}

PatternSaveDialog::PatternSaveDialog(QWidget* parent, const QString& startFolder)
    : QFileDialog(parent, QString(), startFolder) {
  GiveFileDialogItsLook(*this);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters(PatternFileTypes());
  selectNameFilter(PatternFileTypes().first());
}

int PatternSaveDialog::TypeIndex() const {
  return static_cast<int>(PatternFileTypes().indexOf(selectedNameFilter()));
}

void PatternSaveDialog::accept() {
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = name ? name->text() : QString();
  // Several quoted names, a folder to go into, or nothing: Qt's own handling.
  if (typed.isEmpty() || typed.contains(QLatin1Char('"')) || QFileInfo(directory().absoluteFilePath(typed)).isDir()) {
    QFileDialog::accept();
    return;
  }
  const QString complete = WithTypeExtension(typed, TypeIndex());
  // The base class reads the name from the field, so the completed name has to stand there first.
  if (complete != typed) SetTypedName(*this, complete);
  QFileDialog::accept();
}

}  // namespace mosalith
