// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Repeat units built beside the window: at scale 16 a unit takes a good
// part of a second, which the window's thread spends painting instead. One
// thread builds one unit at a time; a newer request replaces any that has
// not started yet, and the answer to a request that is no longer the newest
// is dropped, so a user who changes the design quickly waits for the last
// one only.

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "pattern/pattern_design.h"
#include "raster/raster_image.h"

namespace mosalith {

// What a unit is built from. The picture is read on the worker's thread:
// it must stay as it is until the answer has come or the worker is gone.
struct UnitRequest {
  const RasterImage* picture = nullptr;
  int cutX = 0;
  int cutY = 0;
  PatternDesign design;
};

struct UnitAnswer {
  UnitRequest request;
  RasterImage unit;            // empty when the build failed
  std::exception_ptr failure;  // what the build threw, if it did
};

class UnitWorker : public QObject {
  Q_OBJECT

 public:
  // How a request becomes its unit: RepeatUnit unless replaced (a live
  // preview may want more from its thread).
  using Build = std::function<RasterImage(const UnitRequest& request)>;
  static RasterImage BuildUnit(const UnitRequest& request);

  explicit UnitWorker(Build build = BuildUnit, QObject* parent = nullptr);
  // Waits for a unit being built, and drops it.
  ~UnitWorker() override;

  // Builds the request's unit, after the one being built, if any; a request
  // that has not started is replaced.
  void Ask(const UnitRequest& request);

  // The answer to the newest request, on the thread that made the worker,
  // from its event loop or from Finish.
  std::function<void(UnitAnswer answer)> OnAnswer;

  // Waits until the newest request is answered and gives the answer now,
  // unless it has been given already: for a caller that cannot go on
  // without the unit. Returns at once when nothing was asked.
  void Finish();

 private:
  struct Job {
    std::uint64_t number = 0;
    UnitRequest request;
  };
  void Run();
  void Deliver();

  const Build build_;
  std::mutex mutex_;
  std::condition_variable jobWaiting_;
  std::condition_variable answered_;
  std::optional<Job> pending_;
  std::optional<UnitAnswer> answer_;  // the newest request's, not yet given
  std::uint64_t newest_ = 0;          // the number of the newest request
  std::uint64_t answeredNumber_ = 0;  // the request answer_ answers
  std::uint64_t given_ = 0;           // the newest request whose answer was given
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace mosalith
