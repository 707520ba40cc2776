#include "first_sample.h"

#include <new>

#include "pattern/original_view.h"
#include "pictures/picture_sources.h"

namespace mosalith {

PreparedSample PrepareSample(const std::string& resourceName) {
  PreparedSample sample{DecodeSampleJpeg(resourceName), {}};
  try {
    sample.stretched = StretchToView(sample.picture);
  } catch (const std::bad_alloc&) {
    // The window stretches it again when it draws, and reports there.
  }
  return sample;
}

}  // namespace mosalith
