// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cut-out frame moved from the keyboard: Ctrl+arrow keys by one view
// pixel, Ctrl+Shift+arrow keys by ten, wherever the focus is in the window.
// No control of the window uses these keys; their plain arrows, Shift+arrows
// and the rest stay theirs.

#include <QObject>
#include <functional>

class QWidget;

namespace mosalith {

// How far one key press moves the frame.
inline constexpr int kFrameStep = 1;
inline constexpr int kFrameLongStep = 10;

class FrameKeys : public QObject {
  Q_OBJECT

 public:
  // The keys go on the window, as its shortcuts.
  explicit FrameKeys(QWidget* window);

  // A key asked the frame to move by dx, dy view pixels.
  std::function<void(int dx, int dy)> OnMove;
};

}  // namespace mosalith
