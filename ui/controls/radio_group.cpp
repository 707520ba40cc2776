// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio_group.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>

namespace mosalith {

RadioGroup::RadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), columns_(std::max(columns, 1)) {
  group_->setExclusive(true);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    buttons_.push_back(button);
    button->installEventFilter(this);  // the arrow keys are the group's, not Qt's
  }
  connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::Picked);
  connect(group_, &QButtonGroup::idToggled, this, [this] { UpdateTabStops(); });
  UpdateTabStops();
  // The options are placed by the resize event that every widget receives
  // before it is first shown, at the size it then has.
}

void RadioGroup::SetItemIndex(int index) {
  if (index < 0 || index >= Count()) {
    group_->setExclusive(false);  // an exclusive group cannot uncheck its last button
    for (QRadioButton* button : buttons_) button->setChecked(false);
    group_->setExclusive(true);
    itemIndex_ = -1;
    UpdateTabStops();
    return;
  }
  itemIndex_ = index;
  Button(index)->setChecked(true);
}

void RadioGroup::UpdateTabStops() {
  const QAbstractButton* checked = group_->checkedButton();
  for (QRadioButton* button : buttons_) {
    const bool stop = checked ? button == checked : button == buttons_.front();
    button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QRadioButton*>(watched)) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) return PickByArrow(key->key());
  }
  return QGroupBox::eventFilter(watched, event);
}

bool RadioGroup::PickByArrow(int key) {
  int step = 0;
  if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
  if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
  if (step == 0 || buttons_.empty()) return false;
  const int from = itemIndex_ >= 0 ? itemIndex_ : (step > 0 ? -1 : 0);
  const int to = (from + step + Count()) % Count();
  Button(to)->setChecked(true);
  Button(to)->setFocus(Qt::OtherFocusReason);
  Picked(to);
  return true;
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
  // The style draws its frame line under the caption; where the first row's
  // indicators would begin above it, the line goes up to the row above them.
  QStyleOptionButton option;
  option.initFrom(Button(0));
  const int indicatorTop =
      Button(0)->y() + style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, Button(0)).top();
  const int frameTop = FrameTop();
  frameRaise_ = frameTop > indicatorTop ? frameTop - (indicatorTop - 1) : 0;
  update();
}

int RadioGroup::FrameTop() const {
  // The style keeps its frame's position to itself: draw the frame alone on
  // the group's colour and find its darkest row near the right end, clear of
  // the caption and the rounded corner.
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  option.rect = QRect(0, 0, std::max(width(), 16), std::max(height(), 16));
  option.subControls = QStyle::SC_GroupBoxFrame;
  QImage frame(option.rect.size(), QImage::Format_RGB32);
  frame.fill(palette().color(QPalette::Window));
  {
    QPainter painter(&frame);
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
  }
  const int column = frame.width() - 8;
  int darkest = 0;
  for (int y = 1; y < frame.height() / 2; ++y) {
    if (qGray(frame.pixel(column, y)) < qGray(frame.pixel(column, darkest))) darkest = y;
  }
  return darkest;
}

void RadioGroup::paintEvent(QPaintEvent* event) {
  if (frameRaise_ == 0) {
    QGroupBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  QStyleOptionGroupBox frame = option;
  frame.subControls = QStyle::SC_GroupBoxFrame;
  frame.rect.setTop(frame.rect.top() - frameRaise_);
  painter.drawComplexControl(QStyle::CC_GroupBox, frame);
  option.subControls &= ~QStyle::SC_GroupBoxFrame;
  painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

}  // namespace mosalith
