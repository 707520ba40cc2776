// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_worker.h"

#include <QMetaObject>
#include <utility>

#include "pattern/element_overlay.h"
#include "pattern/pattern_unit.h"
#include "pattern/symmetry_elements.h"

namespace mosalith {

PreviewWorker::Build PreviewWorker::BuildPreview() {
  // Only the worker's thread uses it. The picture is held weakly: a
  // picture the window no longer shows is not kept alive for the cache.
  struct KeptUnit {
    std::weak_ptr<const RasterImage> picture;
    int cutX = 0, cutY = 0;
    PatternDesign design;
    RasterImage unit;
    std::optional<RepeatLayout> layout;  // of laid, made from unit when asked for
    RasterImage laid;
    std::optional<RepeatLayout> overlaidLayout;  // of overlaid, made when the elements are asked for
    std::optional<OverlaidRepeat> overlaid;
  };
  // The elements depend on the design and layout alone: worked out once for
  // a whole drag, not for each unit.
  struct KeptSymmetry {
    PatternDesign design;
    RepeatLayout layout = RepeatLayout::Straight;
    DesignSymmetry symmetry;
  };
  auto kept = std::make_shared<std::optional<KeptUnit>>();
  auto keptSymmetry = std::make_shared<std::optional<KeptSymmetry>>();
  return [kept, keptSymmetry](const PreviewRequest& request) {
    std::optional<KeptUnit>& unit = *kept;
    if (!unit || unit->picture.lock() != request.picture || unit->cutX != request.cutX ||
        unit->cutY != request.cutY || unit->design != request.design) {
      unit.reset();  // its memory first, before the next unit takes as much
      unit = KeptUnit{.picture = request.picture, .cutX = request.cutX, .cutY = request.cutY,
                      .design = request.design,
                      .unit = RepeatUnit(request.design, *request.picture, request.cutX, request.cutY),
                      .layout = std::nullopt, .laid = {}, .overlaidLayout = std::nullopt, .overlaid = {}};
    }
    if (request.repeat != RepeatLayout::Straight && unit->layout != request.repeat) {
      unit->laid = RasterImage();
      RasterImage copy;
      AssignImage(copy, unit->unit);
      unit->laid = UnitInLayout(std::move(copy), request.repeat);
      unit->layout = request.repeat;
    }
    const RasterImage& laid = request.repeat == RepeatLayout::Straight ? unit->unit : unit->laid;
    const PatternSize size = request.exportSize;
    if (!request.elements) return ShrunkRepeat(laid, size.width, size.height, request.previewSize);
    // The file itself shrunk: its corner at its fullest, so that any size takes what it reaches of it.
    if (unit->overlaidLayout != request.repeat) {
      std::optional<KeptSymmetry>& symmetry = *keptSymmetry;
      if (!symmetry || symmetry->design != request.design || symmetry->layout != request.repeat) {
        symmetry = KeptSymmetry{.design = request.design, .layout = request.repeat,
                                .symmetry = SymmetryOf(request.design, request.repeat)};
      }
      unit->overlaid.reset();
      unit->overlaid = OverlayElements(symmetry->symmetry, LookOf(request.design), laid, kMaxPatternSide,
                                       kMaxPatternSide);
      unit->overlaidLayout = request.repeat;
    }
    return ShrunkRepeat(unit->overlaid->unit, unit->overlaid->corner, size.width, size.height, request.previewSize);
  };
}

PreviewWorker::PreviewWorker(Build build, QObject* parent)
    : QObject(parent), build_(std::move(build)), thread_([this] { Run(); }) {}

PreviewWorker::~PreviewWorker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobWaiting_.notify_all();
  thread_.join();
}

void PreviewWorker::Ask(const PreviewRequest& request) {
  {
    const std::lock_guard lock(mutex_);
    pending_ = Job{.number = ++newest_, .request = request};
    newestRequest_ = request;
  }
  jobWaiting_.notify_all();
}

void PreviewWorker::Finish() {
  {
    std::unique_lock lock(mutex_);
    if (given_ == newest_) return;
    answered_.wait(lock, [this] { return answer_ && answeredNumber_ == newest_; });
  }
  Deliver();
}

void PreviewWorker::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      jobWaiting_.wait(lock, [this] { return stopping_ || pending_; });
      if (stopping_) return;
      job = std::move(*pending_);
      pending_.reset();
    }
    PreviewAnswer answer{.request = job.request, .preview = {}, .failure = {}};
    try {
      answer.preview = build_(job.request);
    } catch (...) {
      answer.failure = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      if (stopping_ || !Showable(job.number, job.request)) continue;  // outdated: nobody waits for it
      answer_ = std::move(answer);
      answeredNumber_ = job.number;
    }
    answered_.notify_all();
    // Queued to this object: gone with it, should it go first.
    QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
  }
}

void PreviewWorker::Deliver() {
  std::optional<PreviewAnswer> answer;
  {
    const std::lock_guard lock(mutex_);
    // Checked again: a newer request may have come since the answer was built.
    if (!answer_ || !Showable(answeredNumber_, answer_->request)) return;
    answer = std::move(answer_);
    answer_.reset();
    given_ = answeredNumber_;
  }
  if (OnAnswer) OnAnswer(std::move(*answer));
}

// An older cut-out of the same picture and design, at the same sizes, lets
// the preview follow a drag whose moves come faster than a build; another
// picture, design or size would show what the user has left.
bool PreviewWorker::Showable(std::uint64_t number, const PreviewRequest& request) const {
  if (number == newest_) return true;
  PreviewRequest moved = newestRequest_;
  moved.cutX = request.cutX;
  moved.cutY = request.cutY;
  return moved == request;
}

}  // namespace mosalith
