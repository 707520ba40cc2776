#pragma once
// The sample the window shows first, which the program's start-up may
// prepare while the window is being made.

#include <functional>
#include <string>

#include "raster/raster_image.h"

namespace mosalith {

struct PreparedSample {
  RasterImage picture;    // as LoadSampleJpeg decodes it
  RasterImage stretched;  // StretchToView(picture); empty when that ran out of memory
};

// Decodes the embedded sample and stretches it to the original view;
// LoadSampleJpeg's failures are thrown.
PreparedSample PrepareSample(const std::string& resourceName);

// Given the first sample's resource name as soon as the window knows it,
// starts preparing it and returns what hands it over when the window shows
// it (throwing the preparation's failure there).
using SamplePreparer = std::function<std::function<PreparedSample()>(const std::string& resourceName)>;

}  // namespace mosalith
