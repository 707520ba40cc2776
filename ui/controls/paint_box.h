// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A paint box: a widget that shows a backing raster image of its own size.
// Handlers draw into the backing image and present it, so the new state is
// on the screen when they return; a paint request of the window system runs
// the box's OnPaint first and then shows the backing image.

#include <QImage>
#include <QWidget>
#include <functional>

#include "raster/raster_image.h"

class QMouseEvent;

namespace mosalith {

class PaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit PaintBox(QWidget* parent);

  // The backing image, device depth, the box's current size (white when the
  // size has just changed).
  RasterImage& Canvas();
  const RasterImage& Backing() const { return backing_; }

  // Stamps the picture onto the box at (0, 0), as a plain copy, and
  // presents the result.
  void Show(RasterImage picture);

  // Shows the backing image: at once, or, while any paint box is being
  // painted, with the next paint (Qt paints one widget at a time).
  void Present();

  // How often a handler presented the backing image outside a paint
  // request: shows that an event redrew the view, or redrew nothing.
  int RedrawCount() const { return redrawCount_; }

  // True while a paint box runs its OnPaint for a paint request.
  static bool PaintingNow() { return paintDepth_ > 0; }

  std::function<void()> OnPaint;
  std::function<void(QMouseEvent*)> OnMouseDown;
  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Asks for a paint when the picture a handler presented during a paint
  // pass has not been shown by the end of it.
  void PaintIfStillPending();

  // The backing image as Qt sees it: a QImage over the backing's own
  // pixels, kept while they stay where they are, so a repaint copies them
  // only once, into the window.
  const QImage& Shown();

  RasterImage backing_;
  QImage shown_;
  bool inOwnPaint_ = false;   // OnPaint runs for a paint request
  bool presenting_ = false;   // a handler's picture is being shown
  bool showPending_ = false;  // a handler's picture waits for the next paint
  int redrawCount_ = 0;
  static int paintDepth_;
};

}  // namespace mosalith
