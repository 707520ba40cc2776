// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QPointer>

namespace mosalith {

int RunModal(QDialog& dialog) {
  QPointer<QWidget> owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  const int result = dialog.exec();
  // A completer's popup is a window of its own: left open, it would float
  // over the main window and take its next click.
  for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
    if (QAbstractItemView* popup = completer->popup(); popup && popup->isVisible()) popup->hide();
  }
  if (owner && owner->isVisible()) owner->activateWindow();
  return result;
}

}  // namespace mosalith
