#pragma once
// Start-up work done ahead, each on a thread of its own, while the main
// thread makes the application and the window: left to the way to the first
// frame, it would hold that frame up. The threads keep the main thread's
// priority: the main thread comes to wait for each of them, for its result
// or for a lock of Qt's that it holds, and at a lower priority any other busy
// program would hold them, and the window with them, back. Each object waits
// for its thread when it ends.

#include <future>
#include <optional>
#include <string>
#include <thread>

#include "raster/raster_image.h"

namespace mosalith {

// Made first thing in main: fontconfig's set-up, read while Qt connects to
// the display. The window's first font would otherwise wait for it.
class FontConfigReadAhead {
 public:
  FontConfigReadAhead();
  ~FontConfigReadAhead();
  FontConfigReadAhead(const FontConfigReadAhead&) = delete;
  FontConfigReadAhead& operator=(const FontConfigReadAhead&) = delete;

  // Returns once the set-up is read.
  void Wait() const { done_.wait(); }

 private:
  std::shared_future<void> done_;
  std::thread reader_;
};

// Made right after the QApplication, each on a thread of its own: Qt's list
// of the installed fonts, which the window's font needs first (once the
// font set-up is read); the session bus connection, which Qt's
// accessibility bridge makes, and waits for, when the first widget changes;
// and, from BeforeTheWindow on, the image-format plugins, which Qt loads all
// at once to read the picture of a group box's frame.
class ToolkitReadAhead {
 public:
  explicit ToolkitReadAhead(const FontConfigReadAhead& fontConfig);
  ~ToolkitReadAhead();
  ToolkitReadAhead(const ToolkitReadAhead&) = delete;
  ToolkitReadAhead& operator=(const ToolkitReadAhead&) = delete;

  // Called once, when the application is named and set up and the window
  // is to be made. The plugins start only now: while Qt loads them, it
  // keeps every other image read and plugin look-up waiting, and the set-up
  // reads the program's icon and looks up its style. Returns once the font
  // set-up is read: fonts asked for earlier would read it a second time.
  void BeforeTheWindow();

 private:
  const FontConfigReadAhead& fontConfig_;
  std::thread fontList_;
  std::thread sessionBus_;
  std::thread imagePlugins_;
};

// The sample the window shows first, decoded and stretched while the window
// is being built.
class SampleReadAhead {
 public:
  struct Sample {
    RasterImage picture;    // as LoadSampleJpeg decodes it
    RasterImage stretched;  // StretchToView(picture); empty when that ran out of memory
  };

  SampleReadAhead() = default;
  ~SampleReadAhead();
  SampleReadAhead(const SampleReadAhead&) = delete;
  SampleReadAhead& operator=(const SampleReadAhead&) = delete;

  // Starts reading the embedded sample; once only.
  void Start(const std::string& resourceName);

  // The sample read ahead when it is this one, once it is ready; its
  // failure, LoadSampleJpeg's, is thrown here. What was read ahead is
  // handed out once at most, and dropped when another sample is asked for.
  std::optional<Sample> Take(const std::string& resourceName);

 private:
  bool started_ = false;
  std::string name_;
  std::future<Sample> sample_;
  std::thread reader_;
};

}  // namespace mosalith
