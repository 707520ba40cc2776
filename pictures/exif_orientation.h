// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Orientation tag of a JPEG's Exif block: how the camera was held, and so
// how the stored picture is turned and mirrored to stand upright.

#include <cstddef>
#include <cstdint>
#include <span>

#include "raster/picture_orientation.h"

namespace mosalith {

// An APP1 segment holds at most this many bytes after its length.
inline constexpr std::size_t kMaxExifBlockBytes = 65533;

// True when the block (an APP1 segment's bytes after its length) is an Exif
// block: it begins with "Exif" and two zero bytes.
bool IsExifBlock(std::span<const std::uint8_t> block);

// What the Orientation tag (0x0112) of the block's first image directory
// asks for, values 1 to 8 as in the Exif standard: 1 as stored, 2 mirrored
// left to right, 3 turned half, 4 mirrored top to bottom, 5 mirrored across
// the diagonal, 6 turned clockwise, 7 mirrored across the other diagonal, 8
// turned counterclockwise. As stored for a block without the tag, and for
// one that is damaged or lies (a value outside 1..8, a tag of another type,
// a directory that runs past the block's end): never a failure.
Orientation ExifOrientation(std::span<const std::uint8_t> block);

}  // namespace mosalith
