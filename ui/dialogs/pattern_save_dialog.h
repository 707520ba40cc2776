// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The save dialog for the pattern: Qt's own dialog with the three picture
// file types, and for an export the PDF and SVG pages as well. On
// confirming, a name whose extension is none of the offered types' gets the
// selected type's extension, before the question about overwriting a file,
// so that the question asks about the name that will be written. Saving and
// exporting both ask for their file through PatternFileChoice.

#include <QFileDialog>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace mosalith {

// Which file types the dialog offers: the pictures (PNG, JPEG, bitmap) for
// saving the window's pattern, and the pages (PDF, SVG) after them as well
// for an export, so that a type's index is the same in both.
enum class FileTypes { Pictures, PicturesAndPages };

// The save dialog's file types, PNG first.
const QStringList& PatternFileTypes(FileTypes types = FileTypes::Pictures);

// The extension (without the dot) a file type adds to a name.
QString PatternFileTypeExtension(int typeIndex);

// The name as chosen, with the file type's extension added when its own is
// none of the offered types' (.png, .jpg, .jpeg and .bmp, and for an export
// .pdf and .svg, in any case): "muster.v2" becomes "muster.v2.png" under
// the PNG type.
QString WithTypeExtension(const QString& fileName, int typeIndex, FileTypes types = FileTypes::Pictures);

// A file name chosen in the save dialog and the file type selected with it
// (counted from 0). An empty name: the user cancelled.
struct ChosenFile {
  QString fileName;
  int typeIndex = 0;
};

// Where the save dialog opens: the folder of the last save, else the user's
// pictures folder, else home.
QString SaveDialogFolder(const QString& lastSaveFolder);

// The file a pattern is saved or exported to, asked for in the save dialog:
// it opens in the folder of the last file written in this run, and the name
// comes back with its type's extension added where it has none of its own.
class PatternFileChoice : public QObject {
  Q_OBJECT

 public:
  // The save dialog belongs to the window.
  explicit PatternFileChoice(QWidget* window);

  // The name to write to, asked with the types offered and one of them
  // selected; empty when the user cancelled.
  QString Ask(FileTypes types = FileTypes::Pictures, int typeIndex = 0);

  // A file has been written there: the next dialog opens in its folder.
  void Written(const QString& fileName);

  // Asks for the file from the starting folder: the toolkit's save dialog
  // unless replaced (tests answer without a modal dialog).
  std::function<ChosenFile(const QString& startFolder)> ChooseFile;

 private:
  ChosenFile AskInDialog(const QString& startFolder);

  QWidget* window_;
  FileTypes offered_ = FileTypes::Pictures;  // by the dialog asking now
  int selected_ = 0;
  QString lastSaveFolder_;  // this run's only: nothing is kept between runs
};

class PatternSaveDialog : public QFileDialog {
  Q_OBJECT

 public:
  PatternSaveDialog(QWidget* parent, const QString& startFolder, FileTypes types = FileTypes::Pictures,
                    int typeIndex = 0);

  int TypeIndex() const;  // the selected file type, counted from 0

  // The file to write once the dialog was confirmed: the name as typed, also
  // one with quotation marks, which Qt would read as a list of quoted names.
  QString FileToWrite() const;

 public slots:
  void accept() override;

 private:
  // Confirms the whole typed name, asking first about a file it would replace.
  void AcceptAsTyped(const QString& fileName);

  FileTypes types_;
  QString typedWithQuotes_;
};

}  // namespace mosalith
