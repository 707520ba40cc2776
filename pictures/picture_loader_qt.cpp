/*
 * Forwards to the LoadPictureFile overload that takes a decoder, supplying DecodeBitmap.
 */
#include "bitmap_reader.h"
#include "picture_loader.h"
#include "picture_sources.h"

namespace mosalith {

void LoadPictureFile(const std::string& fileName, PictureHolder& holder) {
  LoadPictureFile(fileName, holder, DecodeBitmap);
}

}  // namespace mosalith
