// SPDX-License-Identifier: GPL-3.0-or-later
#include "symmetry_list.h"

#include <QResizeEvent>

namespace mosalith {

SymmetryList::SymmetryList(QWidget* parent) : QListWidget(parent) {
  setUniformItemSizes(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);  // the top row is always whole
}

void SymmetryList::keyboardSearch(const QString& search) {
  // The timer is invalid until the first key. A gap of exactly 1200 ms still extends typed_; a
  // longer one starts a new name.
  if (!lastKey_.isValid() || lastKey_.elapsed() > kTypeAheadPause.count()) typed_.clear();
  lastKey_.start();
  typed_ += search;
  for (int row = 0; row < count(); ++row) {
    const QListWidgetItem* entry = item(row);
    if ((entry->flags() & Qt::ItemIsSelectable) && entry->text().startsWith(typed_, Qt::CaseInsensitive)) {
      setCurrentRow(row);
      return;
    }
  }
}

void SymmetryList::resizeEvent(QResizeEvent* event) {
  const int rowHeight = count() > 0 ? sizeHintForRow(0) : 0;
  if (rowHeight > 0) {
    const int rowsArea = contentsRect().height();
    // contentsRect() does not shrink with the viewport margins, so repeated calls give the same
    // remainder: 310 pixels of 20-pixel rows leave a margin of 10.
    setViewportMargins(0, 0, 0, rowsArea % rowHeight);
  }
  QListWidget::resizeEvent(event);
}

}  // namespace mosalith
