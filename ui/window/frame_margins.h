#pragma once
// The frame a window manager will put round a window, known before the
// window is first shown, so that it can be placed once, frame included.

#include <QMargins>
#include <chrono>
#include <optional>

class QWidget;

namespace mosalith {

// Asks an X11 window manager for the frame it will give the (not yet shown)
// window and waits at most `patience` for the answer. Nothing without X11,
// without a window manager, or when it does not answer in time.
std::optional<QMargins> FrameMarginsBeforeShowing(QWidget& window, std::chrono::milliseconds patience);

}  // namespace mosalith
