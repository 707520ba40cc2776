// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame a window manager will put round a window, known before the
// window is first shown, so that it can be placed once, frame included;
// and whether there is a window manager at all.

#include <QMargins>
#include <chrono>
#include <optional>

class QWidget;

namespace mosalith {

// Asks an X11 window manager for the frame it will give the (not yet shown)
// window and waits at most `patience` for the answer. Nothing without X11,
// without a window manager, or when it does not answer in time.
std::optional<QMargins> FrameMarginsBeforeShowing(QWidget& window, std::chrono::milliseconds patience);

// True on an X11 display that no window manager looks after: nobody else
// gives a new window the keyboard focus there.
bool OnX11WithoutWindowManager();

}  // namespace mosalith
