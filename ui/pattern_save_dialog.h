#pragma once
// The save dialog for the pattern: Qt's own dialog with the three file types.
// On confirming, a name whose extension is none of the three gets the
// selected type's extension, before the question about overwriting a file,
// so that the question asks about the name that will be written.

#include <QFileDialog>
#include <QString>

namespace mosalith {

class PatternSaveDialog : public QFileDialog {
  Q_OBJECT

 public:
  PatternSaveDialog(QWidget* parent, const QString& startFolder);

  int TypeIndex() const;  // the selected file type, counted from 0

 public slots:
  void accept() override;
};

}  // namespace mosalith
