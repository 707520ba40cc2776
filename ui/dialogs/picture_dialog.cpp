// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_dialog.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "failure_report.h"
#include "file_dialog_look.h"
#include "modal.h"
#include "picture_failure_text.h"
#include "pictures/picture_sources.h"
#include "ui/controls/raster_to_qimage.h"

namespace mosalith {

// Lets the user open a picture file with a preview beside the file list. Execute() builds one
// dialog, keeps it for later uses and sets it back to the last confirmed name before each run.
// While it is open, a file picked in the list or typed by name goes to PicturePreview::ShowFile,
// where LoadPreviewPicture yields either an image or a text saying why there is none. Only a
// confirmed run changes the stored file name and filter index.
PreviewPicture LoadPreviewPicture(const QString& fileName) {
  const std::string name = QFile::encodeName(fileName).toStdString();
  const QString extension = QFileInfo(fileName).suffix().toLower();
  try {
    // By the name alone, as the picture loader goes.
    PictureHolder holder(0, 0);
    LoadPictureFile(name, holder);
    if (holder.HoldsBitmap()) {
      if (holder.Bitmap().Empty()) return {{}, QStringLiteral("Die Datei enthält kein Bild.")};
      // The holder and its bitmap end with this function, so the image needs pixels of its own.
      return {CopyOf(holder.Bitmap()), {}};
    }
    // The holder has no bitmap for an icon, so Qt's reader decodes it. The extension was put in
    // lower case above, so "LOGO.ICO" comes here too.
    if (extension == QLatin1String("ico")) {
      QImageReader reader(fileName, "ico");
      const QImage icon = reader.read();
      if (!icon.isNull()) return {icon, {}};
      return {{}, QStringLiteral("Icon image is not valid.")};
    }
    return {{}, QStringLiteral("Für Metadateien gibt es keine Vorschau.")};
  } catch (const std::exception& failure) {
    // A failed load becomes the panel's message instead of leaving the slot that asked for the
    // preview.
    return {{}, FailureReportMessage(WindowFailureText(failure).toUtf8().constData())};
  }
}

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) { setMinimumSize(160, 120); }

void PreviewImage::SetImage(const QImage& image) {
  image_ = image;
  update();
}

// Centres the image and only ever shrinks it. In a 400 x 200 widget a 1600 x 1200 image becomes
// 266 x 200 at (67, 0), while a 100 x 100 one keeps its size at (150, 50).
QRect PreviewImage::ImageRect() const {
  if (image_.isNull()) return {};
  QSize size = image_.size();
  if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PreviewImage::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(ImageRect(), image_);
}

void PreviewImage::mouseDoubleClickEvent(QMouseEvent*) {
  if (!image_.isNull()) emit doubleClicked();
}

PicturePreview::PicturePreview(QWidget* parent)
    : QWidget(parent),
      size_(new QLabel(this)),
      image_(new PreviewImage(this)),
      message_(new QLabel(this)),
      fullSize_(new QPushButton(QStringLiteral("Originalgröße"), this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  size_->setAlignment(Qt::AlignCenter);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  layout->addWidget(size_);
  layout->addWidget(image_, 1);
  layout->addWidget(message_, 1);
  layout->addWidget(fullSize_);
  setMinimumWidth(200);
  connect(fullSize_, &QPushButton::clicked, this, &PicturePreview::ShowFullSize);
  connect(image_, &PreviewImage::doubleClicked, this, &PicturePreview::ShowFullSize);
  // Starts in the empty state; it comes last because ShowFile uses all the child widgets.
  ShowFile(QString());
}

void PicturePreview::ShowFile(const QString& fileName) {
  fileName_ = fileName;
  const QFileInfo info(fileName);
  if (fileName.isEmpty() || !info.isFile()) {
    // An empty name, a folder or a missing file drops the earlier picture and leaves no problem
    // text, so the neutral message appears below.
    picture_ = {};
  } else {
    picture_ = LoadPreviewPicture(fileName);
  }
  image_->SetImage(picture_.image);
  const bool has = HasPicture();
  size_->setText(has ? QStringLiteral("%1 x %2").arg(picture_.image.width()).arg(picture_.image.height()) : QString());
  message_->setText(has ? QString() : (picture_.problem.isEmpty() ? QStringLiteral("(Keine Abbildung)") : picture_.problem));
  // Image and message share the same stretch and take turns, so just one of them fills the middle
  // of the panel.
  image_->setVisible(has);
  message_->setVisible(!has);
  fullSize_->setEnabled(has);
}

QString PicturePreview::SizeText() const { return size_->text(); }

void PicturePreview::ShowFullSize() {
  if (!HasPicture()) return;
  // Its own window at the picture's full size; Esc closes it, as any dialog.
  QDialog view(this);
  view.setWindowTitle(QFileInfo(fileName_).fileName());
  auto* layout = new QVBoxLayout(&view);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(&view);
  auto* label = new QLabel(scroll);
  label->setPixmap(QPixmap::fromImage(picture_.image));
  scroll->setWidget(label);
  layout->addWidget(scroll);
  // A tenth of the screen is left for the window's frame and title.
  const QRect screen = this->screen()->availableGeometry();
  const QSize room = screen.size() * 9 / 10;
  // Two pixels are added on each side, then the screen sets the limit. With 1920 x 1080 available,
  // the room is 1728 x 972: an 800 x 600 picture opens at 804 x 604, and a 4000 x 3000 one gets
  // the full room and scrolls.
  view.resize(picture_.image.size().grownBy(QMargins(2, 2, 2, 2)).boundedTo(room));
  view.move(screen.center() - QPoint(view.width() / 2, view.height() / 2));
  RunModal(view);
}

PictureFileDialog::PictureFileDialog(QWidget* parent) : QFileDialog(parent), preview_(new PicturePreview(this)) {
  GiveFileDialogItsLook(*this);  // Qt's own dialog, so the preview pane can sit beside the file list
  setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
  setAcceptMode(QFileDialog::AcceptOpen);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // A new column to the right of Qt's own, over all their rows.
    grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
    grid->setColumnStretch(1, 1);  // width beyond the preview's own goes to the file list
  }
  connect(this, &QFileDialog::currentChanged, preview_, &PicturePreview::ShowFile);
  // currentChanged follows the selection in the list; a name typed by hand needs this second
  // connection.
  if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    connect(name, &QLineEdit::textChanged, this, &PictureFileDialog::PreviewTypedName);
  }
}

void PictureFileDialog::PreviewTypedName(const QString& typed) {
  // Checked on every key, decoded only once it names a file not yet shown.
  if (typed.isEmpty()) return;
  // A relative name is looked up in the folder the dialog shows; an absolute path stays as it is.
  const QString path = directory().absoluteFilePath(typed);
  if (path != preview_->ShownFile() && QFileInfo(path).isFile()) preview_->ShowFile(path);
}

OpenPictureDialog::OpenPictureDialog(QWidget* parent) : QObject(parent), owner_(parent) {}

void OpenPictureDialog::SetFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  filters_.clear();
  // The filter comes as description and patterns in turn, split at "|": "Bilder|*.png;*.bmp"
  // becomes "Bilder (*.png *.bmp)". A last description without patterns is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i];
    const QString patterns = parts[i + 1];
    // Qt reads the patterns from the last parentheses of each entry.
    const QString spaced = QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' '));
    filters_ << (description.endsWith(QStringLiteral("(%1)").arg(patterns))
                     ? description
                     : QStringLiteral("%1 (%2)").arg(description, spaced));
  }
  // Before the first Execute() there is no dialog yet; it takes the stored filters when it is
  // built.
  if (dialog_) dialog_->setNameFilters(filters_);
}

// Needs the dialog to exist, so Execute() calls it after building one.
void OpenPictureDialog::ShowLastConfirmedName() {
  // Whatever a cancelled use typed or browsed to is forgotten.
  if (fileName_.isEmpty()) {
    dialog_->setDirectory(startFolder_);
    SetTypedName(*dialog_, QString());
  } else {
    dialog_->selectFile(fileName_);
  }
  // Comes last, because changing the name field can itself set off a preview, and PreviewTypedName
  // ignores an empty text. With no confirmed name, this call clears the panel.
  dialog_->Preview()->ShowFile(fileName_);
}

bool OpenPictureDialog::Execute() {
  if (!dialog_) {
    // Built at the first use, which keeps it out of the program's start.
    dialog_ = new PictureFileDialog(owner_);
    dialog_->setNameFilters(filters_);
    // Noted before the user can browse, so that later runs without a confirmed name return to this
    // folder.
    startFolder_ = dialog_->directory().absolutePath();
  }
  // filterIndex_ counts from 1 and the list from 0. A value outside the list leaves the dialog's
  // own selection.
  if (filterIndex_ >= 1 && filterIndex_ <= filters_.size()) dialog_->selectNameFilter(filters_[filterIndex_ - 1]);
  ShowLastConfirmedName();
  // Cancelling returns before anything is stored, so the last confirmed name and filter remain for
  // the next run.
  if (RunModal(*dialog_) != QDialog::Accepted) return false;
  const QStringList chosen = dialog_->selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = chosen.first();
  const int index = static_cast<int>(filters_.indexOf(dialog_->selectedNameFilter()));
  // A selected filter not found in the list gives -1, and the earlier index is kept.
  if (index >= 0) filterIndex_ = index + 1;
  return true;
}

}  // namespace mosalith
