#include "read_ahead.h"

#include <QDBusConnection>
#include <fontconfig/fontconfig.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

#include "pattern/original_view.h"
#include "pictures/picture_sources.h"
#include "pixel_font.h"

namespace mosalith {

void LowerThisThreadsPriority() {
  // On Linux a thread has a niceness of its own. Should it not be lowered,
  // the work only competes a little more.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

FontConfigReadAhead::FontConfigReadAhead() {
  // Safe from any thread: should Qt ask before it is done, fontconfig loads
  // its set-up there too and keeps one of the two.
  reader_ = StartReadAhead([] { FcInit(); });
}

FontConfigReadAhead::~FontConfigReadAhead() { reader_.join(); }

ToolkitReadAhead::ToolkitReadAhead() {
  // Qt's font list and its bus connections may be asked for from any thread.
  fontList_ = StartReadAhead([] { PixelFont(12); });
  sessionBus_ = StartReadAhead([] { QDBusConnection::sessionBus(); });
}

ToolkitReadAhead::~ToolkitReadAhead() {
  fontList_.join();
  sessionBus_.join();
}

SampleReadAhead::~SampleReadAhead() {
  if (reader_.joinable()) reader_.join();
}

void SampleReadAhead::Start(const std::string& resourceName) {
  if (reader_.joinable()) return;
  name_ = resourceName;
  std::packaged_task<Sample()> read([resourceName] {
    Sample sample{DecodeSampleJpeg(resourceName), {}};
    try {
      sample.stretched = StretchToView(sample.picture);
    } catch (const std::bad_alloc&) {
      // The window stretches it again when it draws, and reports there.
    }
    return sample;
  });
  sample_ = read.get_future();
  reader_ = StartReadAhead(std::move(read));
}

std::optional<SampleReadAhead::Sample> SampleReadAhead::Take(const std::string& resourceName) {
  if (!sample_.valid()) return std::nullopt;
  std::future<Sample> sample = std::move(sample_);
  if (resourceName != name_) return std::nullopt;
  return sample.get();
}

}  // namespace mosalith
