// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where source pictures come from: the embedded samples, JPEG files, and the
// picture loader that picks the kind of graphic by the file's extension.
// Every failure is a PictureError (picture_error.h).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture_error.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"
#include "raster/picture_region.h"
#include "raster/raster_image.h"

namespace mosalith {

// The entries of the sample list, sorted: display name, tab, sample number
// ("Adam-Ries-Museum\t93", ...). Fourteen in all.
const std::vector<std::string>& SampleCatalogue();

// The resource name a list entry stands for: "puz" followed by everything
// after the entry's first tab (the whole text when it has no tab).
std::string SampleResourceName(std::string_view entry);

// The bytes of an embedded resource, looked up by type and name without
// regard to letter case ("Jpeg", "puz62" finds "JPEG", "PUZ62").
// Fails with "Resource %s not found" (the name as given).
std::span<const std::uint8_t> FindResource(std::string_view type, std::string_view name);

// For a reader that looks at one rectangle of a picture only: that
// rectangle, given the picture's width and height. A JPEG is then decoded
// only as far as it needs (DecodeJpegRegion in jpeg_decoder.h).
using AreaNeeded = std::function<Rect(int width, int height)>;

// Decodes the embedded sample into the holder's raster image.
void LoadSampleJpeg(const std::string& name, PictureHolder& holder);

// The same picture as a new raster image, with the same failures: for a
// reader on another thread, which must not touch the window's holders.
RasterImage DecodeSampleJpeg(const std::string& name);

// The area of the embedded sample, with the same failures.
PictureRegion DecodeSampleRegion(const std::string& name, const AreaNeeded& area);

// Decodes a file as JPEG, whatever its extension, into target. A failure
// leaves target as it was.
void LoadJpegFile(const std::string& fileName, RasterImage& target);

// Loads a file into the holder as the kind of graphic its extension names
// (bmp, ico, wmf, emf, jpg, jpeg, png): bitmaps, JPEG and PNG files become
// its raster image, icons and metafiles are kept undecoded. A failure leaves
// the holder as it was.
void LoadPictureFile(const std::string& fileName, PictureHolder& holder);

}  // namespace mosalith
