#include "foreign_graphics.h"

#include <optional>

#include "picture_sources.h"

namespace mosalith {
namespace {

// Little-endian fields of the Windows file headers, read without running past the end.
std::optional<std::uint32_t> Read16(std::span<const std::uint8_t> data, std::size_t at) {
  if (at > data.size() || data.size() - at < 2) return std::nullopt;
  return static_cast<std::uint32_t>(data[at] | data[at + 1] << 8);
}

std::optional<std::uint32_t> Read32(std::span<const std::uint8_t> data, std::size_t at) {
  if (at > data.size() || data.size() - at < 4) return std::nullopt;
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// ICONDIR (reserved 0, type 1, count) and count ICONDIRENTRYs of 16 bytes;
// each entry's image (bytes at offset 8, offset at 12) must lie in the file.
int CountIconImages(std::span<const std::uint8_t> data) {
  const auto reserved = Read16(data, 0), type = Read16(data, 2), count = Read16(data, 4);
  if (!count || *reserved != 0 || *type != 1 || *count == 0) return 0;
  const std::uint64_t directoryEnd = 6 + 16 * std::uint64_t{*count};
  if (directoryEnd > data.size()) return 0;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::size_t entry = 6 + 16 * std::size_t{i};
    const std::uint64_t bytes = *Read32(data, entry + 8), offset = *Read32(data, entry + 12);
    if (bytes == 0 || offset < directoryEnd || offset + bytes > data.size()) return 0;
  }
  return static_cast<int>(*count);
}

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::size_t kEmfMinHeaderBytes = 88;

// METAHEADER: type (1 memory, 2 disk), header size 9 words, version 0x100 or
// 0x300, then the whole metafile's size in words, which must fit the data.
bool IsWmf(std::span<const std::uint8_t> data) {
  const auto type = Read16(data, 0), headerWords = Read16(data, 2), version = Read16(data, 4);
  const auto sizeWords = Read32(data, 6);
  if (!sizeWords || (*type != 1 && *type != 2) || *headerWords != 9) return false;
  if (*version != 0x100 && *version != 0x300) return false;
  const std::uint64_t bytes = 2 * std::uint64_t{*sizeWords};
  return bytes >= 18 && bytes <= data.size();
}

// The placeable header: key, handle, bounding box, resolution, reserved and a
// checksum that is the XOR of the ten words before it.
bool IsPlaceableWmf(std::span<const std::uint8_t> data) {
  if (Read32(data, 0) != kPlaceableKey) return false;
  const auto checksum = Read16(data, 20);
  if (!checksum) return false;
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= *Read16(data, i);
  return sum == *checksum && IsWmf(data.subspan(kPlaceableHeaderBytes));
}

// ENHMETAHEADER: record type 1, its own size, the " EMF" signature, and the
// whole metafile's size in bytes, which must fit the data.
bool IsEmf(std::span<const std::uint8_t> data) {
  const auto type = Read32(data, 0), headerBytes = Read32(data, 4);
  const auto signature = Read32(data, 40), totalBytes = Read32(data, 48);
  if (!totalBytes || *type != 1 || *signature != kEmfSignature) return false;
  return *headerBytes >= kEmfMinHeaderBytes && *headerBytes <= *totalBytes && *totalBytes <= data.size();
}

}  // namespace

IconPicture::IconPicture(std::vector<std::uint8_t> data) : data_(std::move(data)) {
  if (CountIconImages(data_) == 0) throw PictureError(PictureFailure::IconNotValid, "Icon image is not valid");
}

Metafile::Metafile(std::vector<std::uint8_t> data) : data_(std::move(data)) {
  if (!IsEmf(data_) && !IsPlaceableWmf(data_) && !IsWmf(data_)) {
    throw PictureError(PictureFailure::MetafileNotValid, "Metafile is not valid");
  }
}

}  // namespace mosalith
