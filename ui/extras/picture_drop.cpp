// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_drop.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "pictures/picture_reader_choice.h"

namespace mosalith {

std::optional<QString> DroppedPictureFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return std::nullopt;
  const QString fileName = urls.first().toLocalFile();
  if (fileName.isEmpty() || QFileInfo(fileName).isDir()) return std::nullopt;
  return fileName;
}

bool IsPictureFile(const QString& fileName) {
  return ReaderBySignature(FirstBytesOfFile(QFile::encodeName(fileName).toStdString())).has_value();
}

void LoadDroppedPicture(const QString& fileName, PictureHolder& holder) {
  LoadPictureByContent(QFile::encodeName(fileName).toStdString(), holder);
}

// The picture file the drag would drop, accepted as a copy; nothing and
// ignored when it carries none. Copy, never move: a file manager offering
// both would delete a moved file.
std::optional<QString> PictureDrop::AcceptedFile(QDropEvent* event) {
  std::optional<QString> fileName = DroppedPictureFile(event->mimeData());
  if (fileName && *fileName != lookedAt_) {
    lookedAt_ = *fileName;
    lookedAtIsPicture_ = IsPictureFile(*fileName);
  }
  if (!fileName || !lookedAtIsPicture_ || !(event->possibleActions() & Qt::CopyAction)) {
    event->ignore();
    return std::nullopt;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return fileName;
}

PictureDrop::PictureDrop(QWidget* window) : QObject(window) {
  // The window's controls take no drops, so every drop over the window
  // reaches the window itself.
  window->setAcceptDrops(true);
  window->installEventFilter(this);
}

bool PictureDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DragEnter) lookedAt_.clear();  // a new drag: look at its file afresh
  if (type == QEvent::DragEnter || type == QEvent::DragMove) {
    AcceptedFile(static_cast<QDropEvent*>(event));
    return true;
  }
  if (type == QEvent::Drop) {
    if (std::optional<QString> fileName = AcceptedFile(static_cast<QDropEvent*>(event))) {
      QTimer::singleShot(0, this, [this, name = *fileName] {
        if (OnDrop) OnDrop(name);
      });
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace mosalith
