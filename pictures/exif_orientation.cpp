// SPDX-License-Identifier: GPL-3.0-or-later
#include "exif_orientation.h"

#include <algorithm>
#include <array>
#include <optional>

namespace mosalith {
namespace {

// Strips the Exif header from a block, settles the byte order of the TIFF data behind it, then
// searches the first image directory for the orientation entry, whose value picks from a table.
// ReadByteOrder must run before any field is read, since Get assembles numbers by its result.
// Damage comes back as an empty optional, which ExifOrientation turns into kAsCaptured.
constexpr std::array<std::uint8_t, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kTiffHeaderBytes = 8;
constexpr std::size_t kEntryBytes = 12;

// Indexed by the tag's value less 1, so the order matters: value 6 takes entry 5,
// kTurnedClockwise.
constexpr std::array<Orientation, 8> kByTagValue = {kAsCaptured,       kMirroredLeftRight,     kTurnedHalf,
                                                    kMirroredTopBottom, kTransposed,            kTurnedClockwise,
                                                    kTransposedAcrossAntiDiagonal, kTurnedCounterclockwise};

// The TIFF structure after the Exif header, read in its own byte order;
// every read checks that it lies inside.
class TiffReader {
 public:
  explicit TiffReader(std::span<const std::uint8_t> tiff) : tiff_(tiff) {}

  bool ReadByteOrder() {
    if (tiff_.size() < 2 || tiff_[0] != tiff_[1]) return false;
    bigEndian_ = tiff_[0] == 'M';
    return tiff_[0] == 'I' || tiff_[0] == 'M';
  }
  std::optional<std::uint32_t> Get(std::size_t at, int bytes) const {
    // Subtracting only after the first test keeps the check from wrapping, whatever offset the
    // file gives.
    if (at > tiff_.size() || tiff_.size() - at < static_cast<std::size_t>(bytes)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      // The most significant byte is taken first: 0x0112 lies as 01 12 in big-endian data and as
      // 12 01 in little-endian, which is read from its last byte back.
      const std::size_t index = at + static_cast<std::size_t>(bigEndian_ ? i : bytes - 1 - i);
      value = value << 8 | tiff_[index];
    }
    return value;
  }
  std::size_t Size() const { return tiff_.size(); }

 private:
  std::span<const std::uint8_t> tiff_;
  bool bigEndian_ = false;
};

// The tag's value, or nothing when the block has no sound tag.
std::optional<std::uint32_t> OrientationValue(const TiffReader& tiff) {
  const std::optional<std::uint32_t> magic = tiff.Get(2, 2), directory = tiff.Get(4, 4);
  if (magic != 42u || !directory || *directory < kTiffHeaderBytes) return std::nullopt;
  const std::optional<std::uint32_t> count = tiff.Get(*directory, 2);
  if (!count) return std::nullopt;
  // The whole directory must lie inside: one cut short is damaged.
  const std::size_t entries = std::size_t{*directory} + 2;
  // Dividing rounds down to whole entries: 38 bytes with the directory at 8 leave 28 after the
  // count, room for 2.
  if (tiff.Size() < entries || (tiff.Size() - entries) / kEntryBytes < *count) return std::nullopt;
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t entry = entries + i * kEntryBytes;
    if (tiff.Get(entry, 2) != kOrientationTag) continue;
    if (tiff.Get(entry + 2, 2) != kShortType || tiff.Get(entry + 4, 4) != 1u) return std::nullopt;
    return tiff.Get(entry + 8, 2);  // a single short sits first in the value field
  }
  return std::nullopt;
}

}  // namespace

bool IsExifBlock(std::span<const std::uint8_t> block) {
  return block.size() >= kExifHeader.size() && std::ranges::equal(block.first(kExifHeader.size()), kExifHeader);
}

Orientation ExifOrientation(std::span<const std::uint8_t> block) {
  if (!IsExifBlock(block)) return kAsCaptured;
  // Offsets in the directory count from the TIFF header, not from the block's start.
  TiffReader tiff(block.subspan(kExifHeader.size()));
  if (!tiff.ReadByteOrder()) return kAsCaptured;
  const std::optional<std::uint32_t> value = OrientationValue(tiff);
  // Zero must be refused before 1 is subtracted for the index.
  if (!value || *value < 1 || *value > kByTagValue.size()) return kAsCaptured;
  return kByTagValue[*value - 1];
}

}  // namespace mosalith
