#include "read_ahead.h"

#include <fontconfig/fontconfig.h>
#include <memory>
#include <system_error>
#include <utility>

#include "ui/controls/pixel_font.h"

namespace mosalith {
namespace {

// Runs a task on a new thread; its future holds the task's result or what
// it threw. Where no thread can be made, the task is dropped unrun and its
// future reports a broken promise: the main thread then does the work
// itself when it needs it, which is only slower.
template <class Result>
std::thread StartReadAhead(std::packaged_task<Result()>& task) {
  auto shared = std::make_shared<std::packaged_task<Result()>>(std::move(task));
  try {
    return std::thread([shared] { (*shared)(); });
  } catch (const std::system_error&) {
    return {};
  }
}

void JoinIfRunning(std::thread& reader) {
  if (reader.joinable()) reader.join();
}

}  // namespace

FontReadAhead::FontReadAhead() {
  std::promise<void> setUpRead;
  setUpRead_ = setUpRead.get_future().share();
  std::packaged_task<void()> read(
      [setUpRead = std::move(setUpRead), listFonts = listFonts_.get_future()]() mutable {
        // Safe from any thread: should Qt ask before it is done, fontconfig
        // reads its set-up there too and keeps one of the two.
        FcInit();
        setUpRead.set_value();
        if (listFonts.get()) PixelFontFamilies();
      });
  done_ = read.get_future();
  reader_ = StartReadAhead(read);
}

FontReadAhead::~FontReadAhead() {
  Release(false);
  JoinIfRunning(reader_);
}

void FontReadAhead::Release(bool listFonts) {
  if (!std::exchange(released_, true)) listFonts_.set_value(listFonts);
}

void FontReadAhead::Finish() {
  Release(false);
  if (!reader_.joinable()) return;  // nothing was read ahead
  reader_.join();
  done_.get();
}

SampleReadAhead::~SampleReadAhead() { JoinIfRunning(reader_); }

std::function<PreparedSample()> SampleReadAhead::Start(const std::string& resourceName) {
  if (reader_.joinable()) return [resourceName] { return PrepareSample(resourceName); };
  std::packaged_task<PreparedSample()> prepare([resourceName] { return PrepareSample(resourceName); });
  auto prepared = std::make_shared<std::future<PreparedSample>>(prepare.get_future());
  reader_ = StartReadAhead(prepare);
  if (!reader_.joinable()) return [resourceName] { return PrepareSample(resourceName); };
  return [prepared] { return prepared->get(); };
}

}  // namespace mosalith
