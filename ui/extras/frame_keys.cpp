// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_keys.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace mosalith {

// Makes eight shortcut actions, one for each arrow key and step length. The window is the parent
// of the actions and of this object, so it deletes them all.
FrameKeys::FrameKeys(QWidget* window) : QObject(window) {
  struct Direction {
    Qt::Key key;
    int dx, dy;
  };
  constexpr Direction kDirections[] = {
      {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
  for (const Direction& direction : kDirections) {
    for (const bool longStep : {false, true}) {
      const int step = longStep ? kFrameLongStep : kFrameStep;
      auto* action = new QAction(window);
      action->setShortcut(QKeySequence(longStep ? Qt::CTRL | Qt::SHIFT | direction.key : Qt::CTRL | direction.key));
      action->setShortcutContext(Qt::WindowShortcut);
      action->setAutoRepeat(true);  // held down, the frame glides
      window->addAction(action);
      // The products are captured by value, as direction and step end with the loop:
      // Ctrl+Shift+Left calls OnMove(-10, 0). OnMove is looked up at each press, so it may be set
      // after construction.
      connect(action, &QAction::triggered, this, [this, dx = direction.dx * step, dy = direction.dy * step] {
        if (OnMove) OnMove(dx, dy);
      });
    }
  }
}

}  // namespace mosalith
