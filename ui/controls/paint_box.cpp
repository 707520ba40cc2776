// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint_box.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "raster/drawing.h"
#include "raster_to_qimage.h"

namespace mosalith {

int PaintBox::paintDepth_ = 0;

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
  // Every paint covers the whole box, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

RasterImage& PaintBox::Canvas() {
  if (backing_.Width() != width() || backing_.Height() != height() || backing_.Depth() != PixelDepth::Device) {
    backing_ = RasterImage::Sized(width(), height());
  }
  return backing_;
}

void PaintBox::Show(RasterImage picture) {
  if (picture.Width() == width() && picture.Height() == height() && picture.Depth() == PixelDepth::Device &&
      !picture.Transparent()) {
    // Stamping a picture of the box's own size and depth would copy every
    // pixel unchanged: take it over instead, with the box's plain copy mode.
    backing_ = std::move(picture);
    backing_.Canvas() = CanvasSettings{};
  } else {
    Stamp(Canvas(), 0, 0, picture);
  }
  Present();
}

void PaintBox::Present() {
  if (inOwnPaint_) return;  // the paint in progress shows it when OnPaint returns
  if (PaintingNow()) {
    // Qt paints one widget at a time: this box shows its new picture with
    // its next paint, which needs no OnPaint of its own then. That paint is
    // often still to come in the same pass; only when the pass ends without
    // it is another paint asked for.
    if (!showPending_) QMetaObject::invokeMethod(this, &PaintBox::PaintIfStillPending, Qt::QueuedConnection);
    showPending_ = true;
    return;
  }
  ++redrawCount_;
  presenting_ = true;
  repaint();
  presenting_ = false;
}

void PaintBox::PaintIfStillPending() {
  if (showPending_) update();
}

void PaintBox::paintEvent(QPaintEvent* event) {
  if (presenting_ || showPending_) {
    // The backing image already holds the latest picture; it is on the
    // screen once a paint has covered the whole box.
    if (QRegion(rect()).subtracted(event->region()).isEmpty()) showPending_ = false;
  } else if (OnPaint) {
    inOwnPaint_ = true;
    ++paintDepth_;
    struct Leave {
      PaintBox* box;
      ~Leave() {
        box->inOwnPaint_ = false;
        --paintDepth_;
      }
    } leave{this};
    OnPaint();  // reports its own failures; the backing then keeps the last good picture
  }
  QPainter painter(this);
  const QImage& shown = Shown();
  painter.drawImage(0, 0, shown);
  // Whatever the backing image does not cover (a size change that has not
  // been drawn yet) shows white, the colour of a new raster image.
  if (shown.width() < width()) painter.fillRect(shown.width(), 0, width() - shown.width(), height(), Qt::white);
  if (shown.height() < height()) painter.fillRect(0, shown.height(), width(), height() - shown.height(), Qt::white);
}

const QImage& PaintBox::Shown() {
  const bool current = shown_.width() == backing_.Width() && shown_.height() == backing_.Height() &&
                       (backing_.Empty() || shown_.constBits() == backing_.Row(0));
  if (!current) shown_ = ViewOf(backing_);
  return shown_;
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
}

// The second press of a double click is a press like any other.
void PaintBox::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void PaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

void PaintBox::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event);
}

}  // namespace mosalith
