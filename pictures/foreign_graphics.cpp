// SPDX-License-Identifier: GPL-3.0-or-later
#include "foreign_graphics.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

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

// The file's first bytes, at most count: fewer where the file is shorter.
std::vector<std::uint8_t> FirstBytes(const PictureFileReader& file, std::size_t count) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::int64_t>(file.Size(), count)));
  bytes.resize(file.ReadAt(0, bytes));
  return bytes;
}

constexpr std::size_t kIconDirectoryBytes = 6, kIconEntryBytes = 16;

// ICONDIR (reserved 0, type 1, count) and count ICONDIRENTRYs of 16 bytes;
// each entry's image (bytes at offset 8, offset at 12) must lie in the file.
int CountIconImages(const PictureFileReader& file) {
  const std::vector<std::uint8_t> head = FirstBytes(file, kIconDirectoryBytes);
  const auto reserved = Read16(head, 0), type = Read16(head, 2), count = Read16(head, 4);
  if (!count || *reserved != 0 || *type != 1 || *count == 0) return 0;
  const std::size_t directoryEnd = kIconDirectoryBytes + kIconEntryBytes * std::size_t{*count};
  const std::vector<std::uint8_t> directory = FirstBytes(file, directoryEnd);
  if (directory.size() < directoryEnd) return 0;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::size_t entry = kIconDirectoryBytes + kIconEntryBytes * std::size_t{i};
    const std::int64_t bytes = *Read32(directory, entry + 8), offset = *Read32(directory, entry + 12);
    if (bytes == 0 || offset < static_cast<std::int64_t>(directoryEnd) || offset + bytes > file.Size()) return 0;
  }
  return static_cast<int>(*count);
}

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::size_t kEmfMinHeaderBytes = 88;

// The most any of the headers below reads: the EMF header's fields up to
// its size field.
constexpr std::size_t kMetafileHeadBytes = 52;

// METAHEADER: type (1 memory, 2 disk), header size 9 words, version 0x100 or
// 0x300, then the whole metafile's size in words, which must fit the file
// (fileBytes from where the header begins).
bool IsWmf(std::span<const std::uint8_t> head, std::int64_t fileBytes) {
  const auto type = Read16(head, 0), headerWords = Read16(head, 2), version = Read16(head, 4);
  const auto sizeWords = Read32(head, 6);
  if (!sizeWords || (*type != 1 && *type != 2) || *headerWords != 9) return false;
  if (*version != 0x100 && *version != 0x300) return false;
  const std::int64_t bytes = 2 * std::int64_t{*sizeWords};
  return bytes >= 18 && bytes <= fileBytes;
}

// The placeable header: key, handle, bounding box, resolution, reserved and a
// checksum that is the XOR of the ten words before it.
bool IsPlaceableWmf(std::span<const std::uint8_t> head, std::int64_t fileBytes) {
  if (Read32(head, 0) != kPlaceableKey) return false;
  const auto checksum = Read16(head, 20);
  if (!checksum) return false;
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= *Read16(head, i);
  return sum == *checksum &&
         IsWmf(head.subspan(kPlaceableHeaderBytes), fileBytes - static_cast<std::int64_t>(kPlaceableHeaderBytes));
}

// ENHMETAHEADER: record type 1, its own size, the " EMF" signature, and the
// whole metafile's size in bytes, which must fit the file.
bool IsEmf(std::span<const std::uint8_t> head, std::int64_t fileBytes) {
  const auto type = Read32(head, 0), headerBytes = Read32(head, 4);
  const auto signature = Read32(head, 40), totalBytes = Read32(head, 48);
  if (!totalBytes || *type != 1 || *signature != kEmfSignature) return false;
  return *headerBytes >= kEmfMinHeaderBytes && *headerBytes <= *totalBytes && *totalBytes <= fileBytes;
}

}  // namespace

IconPicture::IconPicture(const PictureFileReader& file) {
  if (CountIconImages(file) == 0) throw PictureError(PictureFailure::IconNotValid, "Icon image is not valid");
}

Metafile::Metafile(const PictureFileReader& file) {
  const std::vector<std::uint8_t> head = FirstBytes(file, kMetafileHeadBytes);
  const std::int64_t bytes = file.Size();
  if (!IsEmf(head, bytes) && !IsPlaceableWmf(head, bytes) && !IsWmf(head, bytes)) {
    throw PictureError(PictureFailure::MetafileNotValid, "Metafile is not valid");
  }
}

}  // namespace mosalith
