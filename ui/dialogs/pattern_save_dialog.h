#pragma once
// The save dialog for the pattern: Qt's own dialog with the three file types.
// On confirming, a name whose extension is none of the three gets the
// selected type's extension, before the question about overwriting a file,
// so that the question asks about the name that will be written. Saving and
// exporting both ask for their file through PatternFileChoice.

#include <QFileDialog>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace mosalith {

// The save dialog's file types, PNG first.
const QStringList& PatternFileTypes();

// The extension (without the dot) a file type adds to a name.
QString PatternFileTypeExtension(int typeIndex);

// The name as chosen, with the file type's extension added when its own is
// none of .png, .jpg, .jpeg and .bmp (in any case): "muster.v2" becomes
// "muster.v2.png" under the PNG type.
QString WithTypeExtension(const QString& fileName, int typeIndex);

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

  // The name to write to; empty when the user cancelled.
  QString Ask();

  // A file has been written there: the next dialog opens in its folder.
  void Written(const QString& fileName);

  // Asks for the file from the starting folder: the toolkit's save dialog
  // unless replaced (tests answer without a modal dialog).
  std::function<ChosenFile(const QString& startFolder)> ChooseFile;

 private:
  ChosenFile AskInDialog(const QString& startFolder);

  QWidget* window_;
  QString lastSaveFolder_;  // this run's only: nothing is kept between runs
};

class PatternSaveDialog : public QFileDialog {
  Q_OBJECT

 public:
  PatternSaveDialog(QWidget* parent, const QString& startFolder);

  int TypeIndex() const;  // the selected file type, counted from 0

  // The file to write once the dialog was confirmed: the name as typed, also
  // one with quotation marks, which Qt would read as a list of quoted names.
  QString FileToWrite() const;

 public slots:
  void accept() override;

 private:
  // Confirms the whole typed name, asking first about a file it would replace.
  void AcceptAsTyped(const QString& fileName);

  QString typedWithQuotes_;
};

}  // namespace mosalith
