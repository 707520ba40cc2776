// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The composer the plain way: every stamp of every method one at a time,
// the tile turned and mirrored step by step. The reference that
// pattern/'s composer, which builds one period and copies it, is held to,
// pixel for pixel and in the holders it leaves behind.

#include "pattern/compose.h"
#include "raster/raster_image.h"

namespace mosalith::testing {

// What ComposePattern gives for the request.
RasterImage ComposeStepByStep(const PatternRequest& request);

// The pattern continued over width x height (each at least 1): the lattice
// of the request's method and field count goes on beyond the view, so the
// top-left 320 x 320 (16 fields) or 480 x 480 (36 fields) is exactly
// ComposePattern's pattern.
RasterImage ComposeContinuedPattern(const PatternRequest& request, int width, int height);

}  // namespace mosalith::testing
