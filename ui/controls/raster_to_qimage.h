// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place where a raster image becomes a QImage.

#include <QImage>

#include "raster/raster_image.h"

namespace mosalith {

// A QImage over the image's own pixels, without a copy, when the image has
// the device depth (bytes B, G, R, 0xFF top-down are Format_RGB32 on a
// little-endian machine); otherwise a converted copy. Wrapped pixels stay
// valid only while the image lives and keeps its size and depth.
QImage ViewOf(const RasterImage& image);

// An independent copy, whatever the image's depth.
QImage CopyOf(const RasterImage& image);

}  // namespace mosalith
