// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_snapshot.h"

#include <utility>

namespace mosalith {

std::shared_ptr<const RasterImage> PictureSnapshot::Of(const RasterImage& picture) {
  const std::uint64_t stamp = picture.ContentStamp();
  if (copy_ && stamp == stamp_) return copy_;
  Drop();  // the old copy's memory first, where nobody else reads it
  auto copy = std::make_shared<RasterImage>();
  AssignImage(*copy, picture);
  copy_ = std::move(copy);
  stamp_ = stamp;
  return copy_;
}

void PictureSnapshot::Drop() {
  copy_.reset();
  stamp_ = 0;
}

}  // namespace mosalith
