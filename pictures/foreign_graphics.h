#pragma once
// The graphics a picture holder may hold besides a raster image: an icon, a
// metafile. The program never draws them; the next request for the holder's
// raster image replaces them by an empty one. Each is checked when loaded,
// so a damaged file fails with its own message.

#include <cstdint>
#include <string>
#include <vector>

#include "raster/picture_holder.h"

namespace mosalith {

// A Windows icon file. Fails with "Icon image is not valid" unless the data
// hold an icon directory whose every image lies inside the file.
class IconPicture : public ForeignGraphic {
 public:
  explicit IconPicture(std::vector<std::uint8_t> data);
  std::string KindName() const override { return "icon"; }

 private:
  std::vector<std::uint8_t> data_;
};

// A Windows metafile (WMF, with or without its placeable header) or an
// enhanced metafile (EMF), whatever the extension said. Fails with
// "Metafile is not valid" unless the header is sound and fits the file.
class Metafile : public ForeignGraphic {
 public:
  explicit Metafile(std::vector<std::uint8_t> data);
  std::string KindName() const override { return "metafile"; }

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace mosalith
