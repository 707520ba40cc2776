// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graphics a picture holder may hold besides a raster image: an icon, a
// metafile. The program never draws them; the next request for the holder's
// raster image replaces them by an empty one. Each is checked when loaded,
// so a damaged file fails with its own message; each reads only the headers
// it checks and keeps none of the file.

#include <string>

#include "picture_file.h"
#include "raster/picture_holder.h"

namespace mosalith {

// A Windows icon file. Fails with "Icon image is not valid" unless the file
// holds an icon directory whose every image lies inside it.
class IconPicture : public ForeignGraphic {
 public:
  explicit IconPicture(const PictureFileReader& file);
  std::string KindName() const override { return "icon"; }
};

// A Windows metafile (WMF, with or without its placeable header) or an
// enhanced metafile (EMF), whatever the extension said. Fails with
// "Metafile is not valid" unless the header is sound and fits the file.
class Metafile : public ForeignGraphic {
 public:
  explicit Metafile(const PictureFileReader& file);
  std::string KindName() const override { return "metafile"; }
};

}  // namespace mosalith
