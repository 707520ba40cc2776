// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel: a coloured area with an optional centred caption and raised
// bevel, which places its aligned child panels itself. Sizes are set in
// pixels and never follow fonts or the screen's text size.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

namespace mosalith {

class Panel : public QWidget {
  Q_OBJECT

 public:
  // Aligned children fill their parent's free area in this order: first
  // every Top and Bottom panel, then every Right one, then the Client one
  // takes what is left.
  enum class Align { None, Top, Bottom, Right, Client };

  Panel(QWidget* parent, Align align, QColor color);

  void SetCaption(const QString& caption);
  void SetRaisedBevel(int width);

  // A requested change of position or size. An aligned panel asks its
  // parent to place it again (so a Right panel keeps its right edge); when
  // its size changes, it places its own aligned children and then raises
  // OnResize.
  void SetBounds(int left, int top, int width, int height);
  void SetWidth(int width) { SetBounds(x(), y(), width, height()); }
  void SetHeight(int height) { SetBounds(x(), y(), width(), height); }

  // Places the aligned children inside the area within the bevel.
  void AlignControls();

  std::function<void()> OnResize;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class Tmoform;  // places the window's outermost panel
  void ApplyBounds(const QRect& bounds);

  Align align_;
  QColor color_;
  QString caption_;
  int bevel_ = 0;
};

}  // namespace mosalith
