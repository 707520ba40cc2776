#include "read_ahead.h"

#include <QDBusConnection>
#include <QImageReader>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

#include "pattern/original_view.h"
#include "pictures/picture_sources.h"
#include "pixel_font.h"

namespace mosalith {
namespace {

// Runs work on a new thread; where no thread can be made, here and now,
// which is only slower.
template <class Work>
std::thread StartReadAhead(Work work) {
  auto shared = std::make_shared<Work>(std::move(work));
  try {
    return std::thread([shared] { (*shared)(); });
  } catch (const std::system_error&) {
    (*shared)();
    return {};
  }
}

void JoinIfRunning(std::thread& reader) {
  if (reader.joinable()) reader.join();
}

}  // namespace

FontConfigReadAhead::FontConfigReadAhead() {
  // Safe from any thread: should Qt ask before it is done, fontconfig loads
  // its set-up there too and keeps one of the two.
  std::packaged_task<void()> read([] { FcInit(); });
  done_ = read.get_future().share();
  reader_ = StartReadAhead(std::move(read));
}

FontConfigReadAhead::~FontConfigReadAhead() { JoinIfRunning(reader_); }

ToolkitReadAhead::ToolkitReadAhead(const FontConfigReadAhead& fontConfig) : fontConfig_(fontConfig) {
  // Qt's font list, its bus connections and its image readers may be asked
  // for from any thread. Without the font set-up, the font list would read
  // it a second time.
  fontList_ = StartReadAhead([&fontConfig] {
    fontConfig.Wait();
    PixelFont(12);
  });
  sessionBus_ = StartReadAhead([] { QDBusConnection::sessionBus(); });
}

void ToolkitReadAhead::BeforeTheWindow() {
  if (!imagePlugins_.joinable()) imagePlugins_ = StartReadAhead([] { QImageReader::supportedImageFormats(); });
  fontConfig_.Wait();
}

ToolkitReadAhead::~ToolkitReadAhead() {
  for (std::thread* reader : {&fontList_, &sessionBus_, &imagePlugins_}) JoinIfRunning(*reader);
}

SampleReadAhead::~SampleReadAhead() { JoinIfRunning(reader_); }

void SampleReadAhead::Start(const std::string& resourceName) {
  if (std::exchange(started_, true)) return;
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
