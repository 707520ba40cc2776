#include "radio_group.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>
#include <algorithm>

namespace mosalith {

RadioGroup::RadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), columns_(std::max(columns, 1)) {
  group_->setExclusive(true);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    buttons_.push_back(button);
  }
  // Clicks, and the arrow keys that move the check, both arrive here.
  connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::Picked);
  ArrangeButtons();
}

void RadioGroup::SetItemIndex(int index) {
  if (index < 0 || index >= Count()) {
    group_->setExclusive(false);  // an exclusive group cannot uncheck its last button
    for (QRadioButton* button : buttons_) button->setChecked(false);
    group_->setExclusive(true);
    itemIndex_ = -1;
    return;
  }
  itemIndex_ = index;
  Button(index)->setChecked(true);
}

void RadioGroup::Picked(int index) {
  if (index == itemIndex_) return;
  itemIndex_ = index;
  if (OnClick) OnClick();
}

void RadioGroup::ArrangeButtons() {
  if (buttons_.empty()) return;
  // The caption takes one text line; the rest is shared evenly by the rows,
  // the remainder split above and below.
  const int count = Count();
  const int rows = (count + columns_ - 1) / columns_;
  const int textHeight = QFontMetrics(font()).height();
  const int columnWidth = (width() - 10) / columns_;
  const int free = height() - textHeight - 5;
  const int rowHeight = std::max(free / rows, 1);
  const int topMargin = textHeight + 1 + (free % rows) / 2;
  for (int i = 0; i < count; ++i) {
    Button(i)->setGeometry((i / rows) * columnWidth + 8, (i % rows) * rowHeight + topMargin, columnWidth,
                           rowHeight);
  }
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

}  // namespace mosalith
