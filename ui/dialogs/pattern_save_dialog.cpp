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

struct FileType {
  const char* filter;
  const char* extension;
};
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

QString PatternSaveDialog::FileToWrite() const {
  if (!typedWithQuotes_.isEmpty()) return typedWithQuotes_;
  return selectedFiles().value(0);
}

void PatternSaveDialog::accept() {
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = name ? name->text() : QString();
  typedWithQuotes_.clear();
  // A folder to go into, or nothing: Qt's own handling.
  if (typed.isEmpty() || QFileInfo(directory().absoluteFilePath(typed)).isDir()) {
    QFileDialog::accept();
    return;
  }
  // Qt would save `Muster "A" Test.png` as A.png: a save takes one name.
  if (typed.contains(QLatin1Char('"'))) {
    AcceptAsTyped(WithTypeExtension(directory().absoluteFilePath(typed), TypeIndex()));
    return;
  }
  const QString complete = WithTypeExtension(typed, TypeIndex());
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
    if (RunModal(question) != QMessageBox::Yes) return;
  }
  typedWithQuotes_ = fileName;
  QDialog::accept();
}

QString SaveDialogFolder(const QString& lastSaveFolder) {
  if (!lastSaveFolder.isEmpty() && QFileInfo(lastSaveFolder).isDir()) return lastSaveFolder;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

PatternFileChoice::PatternFileChoice(QWidget* window) : QObject(window), window_(window) {
  ChooseFile = [this](const QString& startFolder) { return AskInDialog(startFolder); };
}

QString PatternFileChoice::Ask() {
  const ChosenFile chosen = ChooseFile(SaveDialogFolder(lastSaveFolder_));
  if (chosen.fileName.isEmpty()) return QString();
  return WithTypeExtension(chosen.fileName, chosen.typeIndex);
}

void PatternFileChoice::Written(const QString& fileName) { lastSaveFolder_ = QFileInfo(fileName).absolutePath(); }

ChosenFile PatternFileChoice::AskInDialog(const QString& startFolder) {
  PatternSaveDialog dialog(window_, startFolder);
  if (RunModal(dialog) != QDialog::Accepted || dialog.FileToWrite().isEmpty()) return {};
  return {dialog.FileToWrite(), dialog.TypeIndex()};
}

}  // namespace mosalith
