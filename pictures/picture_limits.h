// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Limits on what a picture file may claim, checked from its header before any
// pixel memory is taken, so a damaged or hostile file fails with a message
// instead of exhausting memory.

#include <cstdint>
#include <string>

#include "picture_error.h"

namespace mosalith {

// 128 Mi pixels (for example 16384 x 8192): well above any photograph people
// load, and at 24 bits 384 MiB, inside what the raster layer accepts.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 27;

// A larger picture file is refused unread.
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{1} << 30;

// What one load may take: the picture at the depth it is stored plus the
// decoder's working memory. A baseline JPEG or a 24-bit bitmap at the pixel
// limit needs well under half of it.
inline constexpr std::int64_t kMaxLoadBytes = std::int64_t{1} << 30;

// Fails with "Picture too large: W x H pixels (at most 134217728 pixels)"
// when width x height exceeds kMaxPicturePixels.
void CheckPictureSize(std::int64_t width, std::int64_t height);

// Fails with "File %s is too large (more than 1 GiB)" when the file holds
// more than kMaxPictureFileBytes.
void CheckPictureFileSize(const std::string& fileName, std::int64_t bytes);

// Fails with "Picture needs too much memory: W x H pixels (N MiB, at most
// 1024 MiB)" when a load of a width x height picture would need more than
// kMaxLoadBytes; N is rounded up.
void CheckLoadMemory(std::int64_t width, std::int64_t height, std::int64_t bytes);

// Fails with "Picture needs too much work to decode: W x H pixels " and how
// (for example "in 71 scans"): the one wording of every reader's work limit.
// The failure is of the given kind, with amount among its facts.
[[noreturn]] void ThrowTooMuchWork(PictureFailure kind, std::int64_t width, std::int64_t height,
                                   std::int64_t amount, const std::string& how);

// A load that ran out of memory on the way: "Not enough memory to load the picture".
PictureError LoadOutOfMemory();

}  // namespace mosalith
