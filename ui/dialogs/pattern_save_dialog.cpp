// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <array>

#include "file_dialog_look.h"
#include "modal.h"

namespace mosalith {
namespace {

// Asks for the file a pattern is written to and makes sure its name carries an extension.
// PatternFileChoice picks the starting folder and, unless ChooseFile is replaced, runs a
// PatternSaveDialog, whose accept() completes the typed name before confirming it. One table of
// file types feeds the filters, the extensions and the check of a name, so a type's index means
// the same in each. The folder moves on only when the caller reports a finished write through
// Written().
struct FileType {
  const char* filter;
  const char* extension;
};
// The pictures first, then the pages.
constexpr std::size_t kPictureTypes = 3;
// The first kPictureTypes rows must stay the pictures, because the shorter list is cut from the
// front. Extensions stand in lower case without a dot, as WithTypeExtension compares them.
constexpr std::array<FileType, 5> kFileTypes{{
    {"PNG-Bild (*.png)", "png"},
    {"JPEG-Bild (*.jpg *.jpeg)", "jpg"},
    {"Windows-Bitmap (*.bmp)", "bmp"},
    {"PDF-Dokument (*.pdf)", "pdf"},
    {"SVG-Grafik (*.svg)", "svg"},
}};

std::size_t TypeCount(FileTypes types) { return types == FileTypes::Pictures ? kPictureTypes : kFileTypes.size(); }

}  // namespace

const QStringList& PatternFileTypes(FileTypes types) {
  static const auto filters = [](std::size_t count) {
    QStringList list;
    for (std::size_t i = 0; i < count; ++i) list << QString::fromUtf8(kFileTypes[i].filter);
    return list;
  };
  // Built once and kept for the whole run, so the returned references stay valid.
  static const QStringList pictures = filters(kPictureTypes), all = filters(kFileTypes.size());
  return types == FileTypes::Pictures ? pictures : all;
}

QString PatternFileTypeExtension(int typeIndex) {
  // An index outside the table, such as the -1 TypeIndex() gives for an unknown filter, counts as
  // PNG.
  if (typeIndex < 0 || typeIndex >= static_cast<int>(kFileTypes.size())) typeIndex = 0;
  return QString::fromLatin1(kFileTypes[static_cast<std::size_t>(typeIndex)].extension);
}

QString WithTypeExtension(const QString& fileName, int typeIndex, FileTypes types) {
  // Only the file's own name counts: a dot in a folder's name is no extension.
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
  // The table knows JPEG only as "jpg", so the longer spelling is let through here.
  if (extension == QLatin1String("jpeg")) return fileName;
  // Only the offered types count: "plan.pdf" stays as it is for an export, but becomes
  // "plan.pdf.png" among the pictures with type 0.
  for (std::size_t i = 0; i < TypeCount(types); ++i) {
    if (extension == QLatin1String(kFileTypes[i].extension)) return fileName;
  }
  // A final dot is reused: "muster." becomes "muster.png", not "muster..png".
  const QString stem = fileName.endsWith(QLatin1Char('.')) ? fileName : fileName + QLatin1Char('.');
  return stem + PatternFileTypeExtension(typeIndex);
}

PatternSaveDialog::PatternSaveDialog(QWidget* parent, const QString& startFolder, FileTypes types, int typeIndex)
    : QFileDialog(parent, QString(), startFolder), types_(types) {
  GiveFileDialogItsLook(*this);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters(PatternFileTypes(types));
  // An index outside the offered list selects the first filter.
  selectNameFilter(PatternFileTypes(types).value(typeIndex, PatternFileTypes(types).first()));
}

int PatternSaveDialog::TypeIndex() const {
  return static_cast<int>(PatternFileTypes(types_).indexOf(selectedNameFilter()));
}

QString PatternSaveDialog::FileToWrite() const {
  if (!typedWithQuotes_.isEmpty()) return typedWithQuotes_;
  return selectedFiles().value(0);
}

void PatternSaveDialog::accept() {
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = name ? name->text() : QString();
  // Cleared on each attempt, since FileToWrite() prefers this name over Qt's selection and would
  // otherwise return one from an earlier attempt.
  typedWithQuotes_.clear();
  // A folder to go into, or nothing: Qt's own handling.
  if (typed.isEmpty() || QFileInfo(directory().absoluteFilePath(typed)).isDir()) {
    QFileDialog::accept();
    return;
  }
  // Qt would save `Muster "A" Test.png` as A.png: a save takes one name.
  if (typed.contains(QLatin1Char('"'))) {
    AcceptAsTyped(WithTypeExtension(directory().absoluteFilePath(typed), TypeIndex(), types_));
    return;
  }
  const QString complete = WithTypeExtension(typed, TypeIndex(), types_);
  if (complete != typed) SetTypedName(*this, complete);
  QFileDialog::accept();
}

void PatternSaveDialog::AcceptAsTyped(const QString& fileName) {
  const QFileInfo file(fileName);
  if (file.exists() && !testOption(QFileDialog::DontConfirmOverwrite)) {
    // Qt's own question, in Qt's own words.
    QMessageBox question(QMessageBox::Warning, windowTitle(),
                         QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    // Any answer but Yes leaves the save dialog open, with nothing stored.
    if (RunModal(question) != QMessageBox::Yes) return;
  }
  typedWithQuotes_ = fileName;
  // Goes past QFileDialog::accept(), which would split the name at its quotation marks.
  QDialog::accept();
}

QString SaveDialogFolder(const QString& lastSaveFolder) {
  // The remembered folder may have been removed since the last save, so it is checked each time.
  if (!lastSaveFolder.isEmpty() && QFileInfo(lastSaveFolder).isDir()) return lastSaveFolder;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

PatternFileChoice::PatternFileChoice(QWidget* window) : QObject(window), window_(window) {
  ChooseFile = [this](const QString& startFolder) { return AskInDialog(startFolder); };
}

QString PatternFileChoice::Ask(FileTypes types, int typeIndex) {
  // ChooseFile is handed only the folder; AskInDialog reads the types and the selection from these
  // members, so they are set before the call.
  offered_ = types;
  selected_ = typeIndex;
  const ChosenFile chosen = ChooseFile(SaveDialogFolder(lastSaveFolder_));
  if (chosen.fileName.isEmpty()) return QString();
  // Leaves a name the dialog has already completed unchanged, and completes one from a replaced
  // ChooseFile.
  return WithTypeExtension(chosen.fileName, chosen.typeIndex, types);
}

void PatternFileChoice::Written(const QString& fileName) { lastSaveFolder_ = QFileInfo(fileName).absolutePath(); }

ChosenFile PatternFileChoice::AskInDialog(const QString& startFolder) {
  PatternSaveDialog dialog(window_, startFolder, offered_, selected_);
  if (RunModal(dialog) != QDialog::Accepted || dialog.FileToWrite().isEmpty()) return {};
  return {dialog.FileToWrite(), dialog.TypeIndex()};
}

}  // namespace mosalith
