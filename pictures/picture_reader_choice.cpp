// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_reader_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "bitmap_reader.h"
#include "jpeg_decoder.h"
#include "picture_file.h"
#include "picture_loader.h"
#include "png_reader.h"
#include "text/letter_case.h"

namespace mosalith {
namespace {

// Picks the decoder for a picture file and runs it. The first bytes are read through a short open
// of their own and matched against three signatures; if none matches, ChoosePictureReader goes by
// the extension, while LoadPictureByContentOrAsPng settles on PNG. The chosen reader then opens
// the file again by name. A failed peek is not reported but yields no bytes, so the error comes
// from the reader's own open.
constexpr std::size_t kSignatureBytes = sizeof kPngSignature;

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
  // The length is tested first because first() must not be asked for more bytes than there are; a
  // file shorter than a signature just does not match it.
  return bytes.size() >= signature.size() && std::ranges::equal(bytes.first(signature.size()), signature);
}

}  // namespace

std::optional<PictureReader> ReaderBySignature(std::span<const std::uint8_t> firstBytes) {
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8};
  static constexpr std::uint8_t kBitmap[] = {'B', 'M'};
  if (StartsWith(firstBytes, kJpeg)) return PictureReader::Jpeg;
  if (StartsWith(firstBytes, kBitmap)) return PictureReader::Bitmap;
  if (StartsWith(firstBytes, kPngSignature)) return PictureReader::Png;
  return std::nullopt;
}

PictureReader ChoosePictureReader(std::string_view fileName, std::span<const std::uint8_t> firstBytes) {
  if (std::optional<PictureReader> bySignature = ReaderBySignature(firstBytes)) return *bySignature;
  const std::string_view extension = FileExtension(fileName);
  if (EqualsIgnoringCase(extension, "jpg") || EqualsIgnoringCase(extension, "jpeg")) return PictureReader::Jpeg;
  if (EqualsIgnoringCase(extension, "png")) return PictureReader::Png;
  // A .bmp file without the "BM" signature lands here too; LoadPictureFile makes an empty one an
  // empty picture and hands any other to DecodeBitmap.
  return PictureReader::PictureLoader;
}

std::vector<std::uint8_t> FirstBytesOfFile(const std::string& fileName) {
  std::vector<std::uint8_t> bytes(kSignatureBytes);
  // O_NONBLOCK keeps a named pipe from blocking the open; only a regular
  // file is read.
  const int file = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file < 0) return {};
  struct stat info {};
  // Stays -1 when the file is not a regular one, so that the resize at the end leaves no bytes.
  ssize_t read = -1;
  if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode)) {
    do {
      read = ::read(file, bytes.data(), bytes.size());
    } while (read < 0 && errno == EINTR);
  }
  ::close(file);
  bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return bytes;
}

void LoadPictureWith(PictureReader reader, const std::string& fileName, PictureHolder& holder) {
  switch (reader) {
    case PictureReader::Jpeg: LoadJpegFile(fileName, holder.Bitmap()); return;
    // DecodeBitmap finishes before SetBitmap is called, so a decoder that throws leaves the holder
    // alone. RunLoad stands here and in the PNG case because the other two cases call functions
    // that use it themselves.
    case PictureReader::Bitmap: RunLoad([&] { holder.SetBitmap(DecodeBitmap(PictureFileReader(fileName))); }); return;
    case PictureReader::Png: RunLoad([&] { holder.SetBitmap(DecodePng(PictureFileReader(fileName))); }); return;
    // LoadPictureFile comes back to this switch for JPEG and PNG extensions, but only with those
    // two readers, so the calls cannot go round in a circle.
    case PictureReader::PictureLoader: LoadPictureFile(fileName, holder); return;
  }
}

void LoadPictureByContent(const std::string& fileName, PictureHolder& holder) {
  LoadPictureWith(ChoosePictureReader(fileName, FirstBytesOfFile(fileName)), fileName, holder);
}

PictureRegion LoadRegionByContent(const std::string& fileName, const AreaNeeded& area) {
  const PictureReader reader = ChoosePictureReader(fileName, FirstBytesOfFile(fileName));
  if (reader == PictureReader::Jpeg) {
    PictureRegion region;
    RunLoad([&] { region = DecodeJpegRegion(PictureFileReader(fileName), area); });
    return region;
  }
  // The holder turns a graphic of another kind into an empty picture.
  PictureHolder holder(0, 0);
  LoadPictureWith(reader, fileName, holder);
  return WholePicture(std::move(holder.Bitmap()));
}

void LoadPictureByContentOrAsPng(const std::string& fileName, PictureHolder& holder) {
  LoadPictureWith(ReaderBySignature(FirstBytesOfFile(fileName)).value_or(PictureReader::Png), fileName, holder);
}

}  // namespace mosalith
