// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's picture as the export's threads read it: a copy that
// nobody changes, shared by every request made from it, and made again
// only when the window's picture has changed since.

#include <cstdint>
#include <memory>

#include "raster/raster_image.h"

namespace mosalith {

class PictureSnapshot {
 public:
  // The copy of picture; the same copy while its content stamp stays.
  // Throws std::bad_alloc when there is no memory for a new one.
  std::shared_ptr<const RasterImage> Of(const RasterImage& picture);

  // Lets go of the copy (those still reading it keep it until they are done).
  void Drop();

 private:
  std::shared_ptr<const RasterImage> copy_;
  std::uint64_t stamp_ = 0;  // the content stamp of the picture copied
};

}  // namespace mosalith
