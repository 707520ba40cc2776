// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures dropped on the window: a local JPEG, bitmap or PNG file loads,
// read as what its first bytes show; anything else (other files, text,
// remote addresses, folders) is refused while it hovers, so the pointer
// shows no drop.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "raster/picture_holder.h"

class QDropEvent;
class QMimeData;
class QWidget;

namespace mosalith {

// The local file a drag carries: its first address, when that is a local
// path that is not a folder. A file that has vanished meanwhile still counts:
// its load then reports why.
std::optional<QString> DroppedPictureFile(const QMimeData* data);

// True when the file's first bytes show a JPEG, bitmap or PNG picture.
bool IsPictureFile(const QString& fileName);

// Loads the file into the holder as what its first bytes show. A failure
// leaves the holder as it was.
void LoadDroppedPicture(const QString& fileName, PictureHolder& holder);

// Takes the window's drag and drop events; a drop runs OnDrop with the
// file's name once the drop itself is over (a failure report must not hold
// up the program the file came from). A file is looked at once per drag: a
// picture that vanishes before the drop still drops, and its load says why
// it failed.
class PictureDrop : public QObject {
  Q_OBJECT

 public:
  explicit PictureDrop(QWidget* window);

  std::function<void(const QString& fileName)> OnDrop;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<QString> AcceptedFile(QDropEvent* event);

  // The file the current drag carries and whether it is a picture.
  QString lookedAt_;
  bool lookedAtIsPicture_ = false;
};

}  // namespace mosalith
