// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open-picture dialog: a file-open dialog with a picture preview pane
// beside the file list. It keeps the file type and the file name of the
// last confirmed use; a cancelled use changes neither. The dialog itself is
// built at its first use and kept from then on.

#include <QFileDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace mosalith {

// The picture of a file as the preview shows it, chosen by the file's
// extension whatever file type the dialog lists. A null image and a reason
// when the file gives no picture.
struct PreviewPicture {
  QImage image;
  QString problem;
};
PreviewPicture LoadPreviewPicture(const QString& fileName);

// The picture centred at its own size, or scaled down to fit with its
// proportions kept; a double click opens it at full size.
class PreviewImage : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewImage(QWidget* parent);
  void SetImage(const QImage& image);
  QRect ImageRect() const;  // where the picture is drawn

 signals:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

class PicturePreview : public QWidget {
  Q_OBJECT

 public:
  explicit PicturePreview(QWidget* parent);
  void ShowFile(const QString& fileName);
  // The picture in a window of its own, at full size where the screen has
  // room, else scrolled inside a window that fits the screen.
  void ShowFullSize();

  QString SizeText() const;
  QString ShownFile() const { return fileName_; }
  bool HasPicture() const { return !picture_.image.isNull(); }
  QPushButton* FullSizeButton() const { return fullSize_; }

 private:
  QLabel* size_;
  PreviewImage* image_;
  QLabel* message_;
  QPushButton* fullSize_;
  PreviewPicture picture_;
  QString fileName_;
};

// Qt's own file dialog with the preview pane to the right of the file list.
// The preview follows the file under selection and a typed name or path
// that names a file.
class PictureFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  explicit PictureFileDialog(QWidget* parent);
  PicturePreview* Preview() const { return preview_; }

 private:
  void PreviewTypedName(const QString& typed);

  PicturePreview* preview_;
};

// The window's component: what the dialog keeps between uses, and the
// dialog once it was first shown.
class OpenPictureDialog : public QObject {
  Q_OBJECT

 public:
  explicit OpenPictureDialog(QWidget* parent);  // the dialog's parent, when built

  // "description|patterns|description|patterns", patterns separated by ';'.
  void SetFilter(const QString& filter);

  // Shows the dialog modally; true when the user confirmed a file.
  bool Execute();

  int FilterIndex() const { return filterIndex_; }  // counted from 1
  QString FileName() const { return fileName_; }

  PictureFileDialog* Dialog() const { return dialog_; }  // null before the first use

 private:
  void ShowLastConfirmedName();

  QWidget* owner_;
  QStringList filters_;
  int filterIndex_ = 1;
  QString fileName_;
  PictureFileDialog* dialog_ = nullptr;
  QString startFolder_;  // where the dialog first opened
};

}  // namespace mosalith
