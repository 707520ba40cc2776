// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A radio group: a captioned frame with options in columns, filled column by
// column. OnClick comes only when the user picks an option other than the
// current one, with the mouse or the keyboard. As on a desktop, Tab enters the
// group on its checked option and the arrow keys move the check.

#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace mosalith {

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns);

  int ItemIndex() const { return itemIndex_; }
  // Sets the current option without raising OnClick; -1 clears it.
  void SetItemIndex(int index);

  QRadioButton* Button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
  int Count() const { return static_cast<int>(buttons_.size()); }

  // Places the options in the frame: before the group is first shown, and
  // again after each change of size.
  void ArrangeButtons();

  // The first row of the frame's top line, as drawn.
  int FrameLineTop() const { return FrameTop() - frameRaise_; }

  std::function<void()> OnClick;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Picked(int index);
  // Down and Right pick the next option, Up and Left the previous one,
  // round the group's end; false for any other key.
  bool PickByArrow(int key);
  // Only the checked option (the first while none is) is a Tab stop.
  void UpdateTabStops();
  int FrameTop() const;  // where the style alone would draw the frame's top line

  std::vector<QRadioButton*> buttons_;
  QButtonGroup* group_;
  int columns_;
  int itemIndex_ = -1;
  int frameRaise_ = 0;  // rows the frame line is drawn above the style's place
};

}  // namespace mosalith
