// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_loader.h"

#include <memory>
#include <new>

#include "bitmap_reader.h"
#include "foreign_graphics.h"
#include "jpeg_decoder.h"
#include "picture_file.h"
#include "picture_limits.h"
#include "picture_reader_choice.h"
#include "picture_sources.h"
#include "text/letter_case.h"

namespace mosalith {
namespace {

enum class Kind { Bitmap, Icon, Metafile, Jpeg, Png };

Kind KindOf(std::string_view extension) {
  struct Entry {
    std::string_view extension;
    Kind kind;
  };
  static constexpr Entry kTable[] = {{"bmp", Kind::Bitmap},   {"ico", Kind::Icon},  {"wmf", Kind::Metafile},
                                     {"emf", Kind::Metafile}, {"jpeg", Kind::Jpeg}, {"jpg", Kind::Jpeg},
                                     {"png", Kind::Png}};
  for (const Entry& entry : kTable) {
    if (EqualsIgnoringCase(extension, entry.extension)) return entry.kind;
  }
  throw PictureError(PictureFailure::UnknownExtension,
                     "Unknown picture file extension (." + std::string(extension) + ")");
}

void LoadKnownKind(Kind kind, const std::string& fileName, PictureHolder& holder) {
  // JPEG and PNG files are decoded: kept undecoded, they would give way to
  // an empty picture at the next redraw, as if the load had failed unseen.
  if (kind == Kind::Jpeg || kind == Kind::Png) {
    LoadPictureWith(kind == Kind::Jpeg ? PictureReader::Jpeg : PictureReader::Png, fileName, holder);
    return;
  }
  // Each graphic is made whole before it replaces the holder's, so a failed
  // load leaves the previous picture in place. The file is read as far as
  // its reader gets, never whole.
  const PictureFileReader file(fileName);
  if (kind == Kind::Bitmap) {
    // An empty bitmap file is an empty picture.
    holder.SetBitmap(file.Size() == 0 ? RasterImage{} : DecodeBitmap(file));
  } else if (kind == Kind::Icon) {
    holder.SetGraphic(std::make_unique<IconPicture>(file));
  } else {
    holder.SetGraphic(std::make_unique<Metafile>(file));
  }
}

}  // namespace

void RunLoad(const std::function<void()>& load) {
  try {
    load();
  } catch (const std::bad_alloc&) {
    // Whatever ran out, the previous picture is still in place.
    throw LoadOutOfMemory();
  }
}

std::string_view FileExtension(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view{} : base.substr(dot + 1);
}

void LoadPictureFile(const std::string& fileName, PictureHolder& holder) {
  const Kind kind = KindOf(FileExtension(fileName));  // before the file is opened
  RunLoad([&] { LoadKnownKind(kind, fileName, holder); });
}

void LoadJpegFile(const std::string& fileName, RasterImage& target) {
  RunLoad([&] {
    const PictureFileReader file(fileName);
    RasterImage decoded = DecodeJpeg(file);
    AssignImage(target, std::move(decoded));
  });
}

}  // namespace mosalith
