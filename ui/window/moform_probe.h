// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A narrow look into the main window's unit for tests and benchmarks: the
// cut-out position and the drag state, which the window keeps to itself.

#include <QPoint>

namespace mosalith::probe {

// CutX, CutY: the cut-out's top-left corner in the original view.
QPoint CutOut();

// Puts the cut-out at cut and the hold point inside the frame at grab, as a
// test starts from a known place; the drag state stays as it is.
void SetCutOut(QPoint cut, QPoint grab = QPoint());

// GrabX, GrabY: where inside the frame the pointer took hold.
QPoint Grab();

// DragActive: the frame is being held.
bool Holding();

}  // namespace mosalith::probe
