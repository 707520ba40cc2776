#pragma once
// Start-up work done ahead on the program's two threads of its own, while
// the main thread makes the application and the window: left to the way to
// the first frame, it would hold that frame up. They call only what may be
// called from any thread: fontconfig's set-up, Qt's font database (whose
// functions are thread-safe) and the program's own decoder. They keep the
// main thread's priority, since the main thread comes to wait for them, for
// their result or for a lock of Qt's. Each thread keeps what it throws, and
// the main thread throws it again where it takes the result. Neither waits
// on anything outside the program, so ending one never waits long.

#include <functional>
#include <future>
#include <string>
#include <thread>

#include "ui/window/first_sample.h"

namespace mosalith {

// Made first thing in main, once PrepareToolkit has set what Qt must not
// have changed under another thread: fontconfig's set-up, read while Qt
// connects to the display, then, once the application is made, Qt's list of
// the installed fonts (PixelFontFamilies), which the window's font needs first.
class FontReadAhead {
 public:
  FontReadAhead();
  // Waits for the thread; a list not yet begun is left to the main thread.
  ~FontReadAhead();
  FontReadAhead(const FontReadAhead&) = delete;
  FontReadAhead& operator=(const FontReadAhead&) = delete;

  // Called once the QApplication is made, which Qt's font database needs.
  void ApplicationMade() { Release(true); }

  // Called when the window is to be made: returns once fontconfig's set-up
  // is read, since a font asked for earlier would read it a second time.
  void BeforeTheWindow() const { setUpRead_.wait(); }

  // Called once the window is made, whose fonts needed the list anyway:
  // waits for the thread and throws what it failed with.
  void Finish();

 private:
  void Release(bool listFonts);

  std::promise<bool> listFonts_;  // false: leave the list to the main thread
  bool released_ = false;
  std::shared_future<void> setUpRead_;
  std::future<void> done_;
  std::thread reader_;
};

// The sample the window shows first, decoded and stretched on a thread of
// its own while the window is being built.
class SampleReadAhead {
 public:
  SampleReadAhead() = default;
  ~SampleReadAhead();  // waits for the thread
  SampleReadAhead(const SampleReadAhead&) = delete;
  SampleReadAhead& operator=(const SampleReadAhead&) = delete;

  // Starts preparing the sample (once only: a second call prepares it when
  // it is handed over) and returns what hands it over, waiting for it and
  // throwing PrepareSample's failure there. A SamplePreparer for the window.
  std::function<PreparedSample()> Start(const std::string& resourceName);

 private:
  std::thread reader_;
};

}  // namespace mosalith
