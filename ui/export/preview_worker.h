// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export's previews built beside the window: the repeat unit, up to a
// good part of a second at scale 16, and the export summed small from it.
// One thread builds one preview at a time; a newer request replaces any
// that has not started yet, and the answer to a request that is no longer
// the newest is shown meanwhile only when the cut-out alone has changed
// since, so a drag shows its pattern a build behind, then the newest, and
// the window's thread never waits for any.

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "pattern/pattern_design.h"
#include "pattern/repeat_layout.h"
#include "raster/raster_image.h"
#include "raster/repeat_preview.h"

namespace mosalith {

// What a preview is built from. The picture is shared, and nobody changes
// it: the window may load another one meanwhile.
struct PreviewRequest {
  std::shared_ptr<const RasterImage> picture;
  int cutX = 0;
  int cutY = 0;
  PatternDesign design;
  RepeatLayout repeat = RepeatLayout::Straight;  // how the units are laid
  bool elements = false;    // the symmetry elements drawn in, as the file has them
  PatternSize exportSize;   // the picture the design's unit repeats over
  PreviewSize previewSize;  // that picture shrunk to this size
  friend bool operator==(const PreviewRequest&, const PreviewRequest&) = default;
};

struct PreviewAnswer {
  PreviewRequest request;
  RasterImage preview;         // empty when the build failed
  std::exception_ptr failure;  // what the build threw, if it did
};

class PreviewWorker : public QObject {
  Q_OBJECT

 public:
  // How a request becomes its preview, on the worker's thread.
  using Build = std::function<RasterImage(const PreviewRequest& request)>;
  // The unit for the request's picture, cut-out and design, in its layout
  // and with its elements drawn in where asked, kept for the next request
  // that differs only in its sizes (or layout, or elements), shrunk over
  // the export.
  static Build BuildPreview();

  explicit PreviewWorker(Build build = BuildPreview(), QObject* parent = nullptr);
  // Waits for a preview being built, and drops it.
  ~PreviewWorker() override;

  // Builds the request's preview, after the one being built, if any; a
  // request that has not started is replaced.
  void Ask(const PreviewRequest& request);

  // The answer to the newest request, or meanwhile one to an older
  // cut-out (see Showable), on the thread that made the worker, from its
  // event loop or from Finish.
  std::function<void(PreviewAnswer answer)> OnAnswer;

  // Waits until the newest request is answered and gives the answer now,
  // unless it has been given already: for a caller that looks at the
  // preview at once. Returns at once when nothing was asked.
  void Finish();

 private:
  struct Job {
    std::uint64_t number = 0;
    PreviewRequest request;
  };
  void Run();
  void Deliver();
  // Whether the answer to the request of that number is given; under mutex_.
  bool Showable(std::uint64_t number, const PreviewRequest& request) const;

  const Build build_;
  std::mutex mutex_;
  std::condition_variable jobWaiting_;
  std::condition_variable answered_;
  std::optional<Job> pending_;
  std::optional<PreviewAnswer> answer_;  // the latest finished, not yet given
  PreviewRequest newestRequest_;
  std::uint64_t newest_ = 0;             // the number of the newest request
  std::uint64_t answeredNumber_ = 0;     // the request answer_ answers
  std::uint64_t given_ = 0;              // the request whose answer was given last
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace mosalith
