// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_holder.h"

namespace mosalith {

// Emplacing destroys whatever graphic was held before, so references returned earlier by Canvas or
// Bitmap end here.
RasterImage& PictureHolder::Hold(RasterImage image) {
  RasterImage& held = graphic_.emplace<RasterImage>(std::move(image));
  // The flag must be set before PictureChanged, which clears Transparent only on a held image; the
  // move into the slot does not bring it along.
  held.heldByHolder_ = true;
  held.PictureChanged();  // a held image is always stamped opaque
  return held;
}

RasterImage& PictureHolder::Canvas() {
  if (auto* image = std::get_if<RasterImage>(&graphic_)) return *image;
  // Reached only with a graphic of another kind, which stays held when this throws.
  if (!HoldsNothing()) throw RasterError("Can only modify an image if it contains a bitmap");
  return Hold(RasterImage::Sized(width_, height_));
}

RasterImage& PictureHolder::Bitmap() {
  if (auto* image = std::get_if<RasterImage>(&graphic_)) return *image;
  return Hold(RasterImage{});
}

void PictureHolder::SetBitmap(RasterImage image) { Hold(std::move(image)); }

void PictureHolder::SetGraphic(std::unique_ptr<ForeignGraphic> graphic) { graphic_ = std::move(graphic); }

const ForeignGraphic* PictureHolder::Foreign() const {
  const auto* graphic = std::get_if<std::unique_ptr<ForeignGraphic>>(&graphic_);
  return graphic ? graphic->get() : nullptr;
}

}  // namespace mosalith
