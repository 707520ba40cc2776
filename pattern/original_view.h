// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The original view's picture: the source picture stretched to 480 x 360 with
// the red frame around the 80 x 80 cut-out. Plain C++, so the window and the
// command-line renderer draw it with the same code.

#include <cstdint>

#include "raster/raster_image.h"

namespace mosalith {

// A new 480 x 360 device image. The 1-pixel frame lies on columns cutX and
// cutX + 80 and rows cutY and cutY + 80: its right and bottom lines fall one
// pixel outside the cut-out, and outside the picture at cutX = 400 or cutY = 280.
RasterImage DrawOriginalView(const RasterImage& source, int cutX, int cutY);

// The source stretched to a new 480 x 360 device image, without the frame.
RasterImage StretchToView(const RasterImage& source);

// Draws the same picture as DrawOriginalView, but keeps the stretched source
// between calls while the source's content stamp stays: during a drag only
// the frame moves, and stretching a camera photo reads megabytes each time.
class OriginalView {
 public:
  // Draws it into view, whatever view held before; a view of the same size
  // and depth keeps its pixel memory, so redrawing a shown view takes no
  // fresh pages.
  void Draw(RasterImage& view, const RasterImage& source, int cutX, int cutY);

  // The source stretched to 480 x 360, without the frame. The composer's
  // cut-out is taken from this very copy, so a pattern composed from it is
  // the source's own, without reading a large source again on every move.
  const RasterImage& Stretched(const RasterImage& source);

 private:
  RasterImage stretched_;  // the source at 480 x 360, without the frame
  std::uint64_t stretchedFrom_ = 0;  // the source's content stamp (never 0)
};

}  // namespace mosalith
