// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit_worker.h"

#include <QMetaObject>
#include <utility>

#include "pattern/pattern_unit.h"

namespace mosalith {

RasterImage UnitWorker::BuildUnit(const UnitRequest& request) {
  return RepeatUnit(request.design, *request.picture, request.cutX, request.cutY);
}

// thread_ is declared last, so the mutex, conditions and counters that Run uses exist before it
// starts.
UnitWorker::UnitWorker(Build build, QObject* parent)
    : QObject(parent), build_(std::move(build)), thread_([this] { Run(); }) {}

UnitWorker::~UnitWorker() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so that Run cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  jobWaiting_.notify_all();
  thread_.join();
}

void UnitWorker::Ask(const UnitRequest& request) {
  {
    const std::lock_guard lock(mutex_);
    // With 1 being built, asking 2 and then 3 leaves only 3 pending; the raised newest_ also
    // outdates 1's answer.
    pending_ = Job{.number = ++newest_, .request = request};
  }
  jobWaiting_.notify_all();
}

void UnitWorker::Finish() {
  {
    std::unique_lock lock(mutex_);
    // Both are 0 before the first request and equal again once the newest answer is given; Deliver
    // has then emptied answer_, so waiting would not end.
    if (given_ == newest_) return;
    answered_.wait(lock, [this] { return answer_ && answeredNumber_ == newest_; });
  }
  Deliver();
}

void UnitWorker::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      jobWaiting_.wait(lock, [this] { return stopping_ || pending_; });
      if (stopping_) return;
      job = std::move(*pending_);
      pending_.reset();
    }
    UnitAnswer answer{.request = job.request, .unit = {}, .failure = {}};
    try {
      answer.unit = build_(job.request);
    } catch (...) {
      answer.failure = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      if (stopping_ || job.number != newest_) continue;  // outdated: nobody waits for it
      answer_ = std::move(answer);
      answeredNumber_ = job.number;
    }
    answered_.notify_all();
    // Queued to this object: gone with it, should it go first.
    QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
  }
}

void UnitWorker::Deliver() {
  std::optional<UnitAnswer> answer;
  {
    const std::lock_guard lock(mutex_);
    // After Finish has delivered, the call Run queued still comes and finds answer_ empty.
    if (!answer_ || answeredNumber_ != newest_ || given_ == newest_) return;
    answer = std::move(answer_);
    answer_.reset();
    given_ = answeredNumber_;
  }
  // Called with mutex_ released, so that the handler can call Ask, which locks it.
  if (OnAnswer) OnAnswer(std::move(*answer));
}

}  // namespace mosalith
