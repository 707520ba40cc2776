// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel.h"

#include <QPainter>
#include <vector>

namespace mosalith {

Panel::Panel(QWidget* parent, Align align, QColor color) : QWidget(parent), align_(align), color_(color) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void Panel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void Panel::SetRaisedBevel(int width) {
  bevel_ = width;
  AlignControls();
  update();
}

void Panel::SetBounds(int left, int top, int width, int height) {
  ApplyBounds(QRect(left, top, width, height));
  // The parent has the last word on position: in a parent 300 wide without bevel or other Right
  // panels, a Right panel widened from 80 to 100 moves from x 220 to 200.
  auto* parent = qobject_cast<Panel*>(parentWidget());
  if (align_ != Align::None && parent) parent->AlignControls();
}

void Panel::ApplyBounds(const QRect& bounds) {
  // Unchanged bounds end the recursion between parent and child layouts.
  if (bounds == geometry()) return;
  const bool resized = bounds.size() != size();
  setGeometry(bounds);
  // A mere move needs no new layout, as children are placed relative to this panel.
  if (resized) {
    AlignControls();
    if (OnResize) OnResize();
  }
}

void Panel::AlignControls() {
  // Runs again, nested, when a child's OnResize changes a sibling's size:
  // the nested run places every child with the latest sizes.
  QRect free = rect().adjusted(bevel_, bevel_, -bevel_, -bevel_);
  std::vector<Panel*> aligned;
  for (QObject* child : children()) {
    auto* panel = qobject_cast<Panel*>(child);
    if (panel && panel->align_ != Align::None) aligned.push_back(panel);
  }
  for (Align pass : {Align::Top, Align::Bottom, Align::Right, Align::Client}) {
    for (Panel* panel : aligned) {
      if (panel->align_ != pass) continue;
      switch (pass) {
        case Align::Top:
          panel->ApplyBounds(QRect(free.left(), free.top(), free.width(), panel->height()));
          // The height is read again after ApplyBounds, because the panel's OnResize may have
          // changed it.
          free.setTop(free.top() + panel->height());
          break;
        case Align::Bottom:
          // QRect's bottom() is the last row inside, hence the + 1: with rows 0 to 199 free, a
          // panel 30 high starts at 170 and leaves 169 as the last free row.
          panel->ApplyBounds(QRect(free.left(), free.bottom() + 1 - panel->height(), free.width(), panel->height()));
          free.setBottom(free.bottom() - panel->height());
          break;
        case Align::Right:
          panel->ApplyBounds(QRect(free.right() + 1 - panel->width(), free.top(), panel->width(), free.height()));
          free.setRight(free.right() - panel->width());
          break;
        case Align::Client:
          // The free area is not reduced here, so several Client panels would cover one another.
          panel->ApplyBounds(free);
          break;
        case Align::None:
          break;
      }
    }
  }
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
  if (bevel_ > 0) {
    // Raised: light on the top and left edges, shadow on the bottom and right.
    // The shadow takes each ring's last row and column whole, corners included;
    // the light lines stop one pixel short of them.
    const QColor light(255, 255, 255), shadow(160, 160, 160);
    for (int i = 0; i < bevel_; ++i) {
      const QRect r = rect().adjusted(i, i, -i, -i);
      painter.setPen(light);
      painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
      painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
      painter.setPen(shadow);
      painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
      painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
  }
  // The caption is centred in the whole panel, bevel included.
  if (!caption_.isEmpty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, caption_);
  }
}

}  // namespace mosalith
