// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small distinctive images for tests, and ways to compare them pixel by pixel.

#include <cstdint>
#include <functional>
#include <string>

#include "raster/drawing.h"
#include "raster/picture_region.h"
#include "raster/raster_image.h"

namespace mosalith::testing {

// Seeded random noise: every pixel a different-looking colour, so any wrong
// mapping shows. The same seed gives the same image.
RasterImage NoiseImage(int width, int height, PixelDepth depth, std::uint32_t seed);

// kA or kB at random, seeded like NoiseImage: exact repeats that PNG's
// filters would turn into noise.
RasterImage TwoColourNoise(int width, int height, std::uint32_t seed);

// a b / c d: four distinct colours in a 2 x 2 image.
inline constexpr Rgb kA{200, 10, 20}, kB{30, 180, 40}, kC{50, 60, 170}, kD{240, 230, 5};
RasterImage FourColours(PixelDepth depth);

// A 24-bit image whose pixel (x, y) is pixel(x, y): for models built pixel by pixel.
RasterImage ImageFrom(int width, int height, const std::function<Rgb(int x, int y)>& pixel);

// The SRCAND of two colours, channel by channel.
Rgb And(Rgb a, Rgb b);

// The first mismatching pixel as "(x, y): got r,g,b want r,g,b", or "" when
// every pixel of the image equals expected(x, y) and the sizes agree.
std::string FirstMismatch(const RasterImage& image, int width, int height,
                          const std::function<Rgb(int x, int y)>& expected);
std::string FirstMismatch(const RasterImage& image, const RasterImage& expected);

std::string ToString(Rgb c);

// The area of the picture as a region of it, its pixels copied.
PictureRegion RegionOf(const RasterImage& picture, Rect area);

// The message of what the call throws, or "" when it returns.
std::string FailureOf(const std::function<void()>& call);

// What reads a picture and makes an image of what it read.
using PictureReading = std::function<RasterImage(const RasterImage& picture)>;

// "" when read gives the same image for a picture whose pixels differ from
// this one's outside area only; else where it differs.
std::string ReadsNothingOutside(const PictureReading& read, const RasterImage& picture, Rect area);

// "" when read gives another image for a picture whose pixels differ from
// this one's only in the area's first row, or only in its last, or only in
// its first or last column; else which of them it ignored.
std::string ReadsEachEdgeOf(const PictureReading& read, const RasterImage& picture, Rect area);

}  // namespace mosalith::testing
