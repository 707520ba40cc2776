#pragma once
// Pictures dropped on the window: a local file loads as through "Abbildung
// laden"; anything else (text, remote addresses, folders) is refused, so the
// pointer shows no drop.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "raster/picture_holder.h"

class QMimeData;
class QWidget;

namespace mosalith {

// The local file a drag carries: its first address, when that is a local
// path that is not a folder. A file that has vanished meanwhile still counts:
// its load then reports why.
std::optional<QString> DroppedPictureFile(const QMimeData* data);

// Loads the file into the holder as the open-picture dialog's file types
// would: a name ending in ".bmp" (any case) as a bitmap file, any other as
// JPEG. A failure leaves the holder as it was.
void LoadDroppedPicture(const QString& fileName, PictureHolder& holder);

// Takes the window's drag and drop events; a drop runs OnDrop with the
// file's name once the drop itself is over (a failure report must not hold
// up the program the file came from).
class PictureDrop : public QObject {
  Q_OBJECT

 public:
  explicit PictureDrop(QWidget* window);

  std::function<void(const QString& fileName)> OnDrop;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace mosalith
