// SPDX-License-Identifier: GPL-3.0-or-later
// The worker that builds the export's units beside the window's thread: the
// answer to the newest request only, a request not yet started replaced by
// a newer one, failures answered, nothing after the worker is gone.
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "pattern/pattern_unit.h"
#include "tests/support/fixtures.h"
#include "ui/export/unit_worker.h"

using namespace mosalith;

namespace {

// A build that waits until it is let go, and notes what it was asked for.
class HeldBuild {
 public:
  UnitWorker::Build Build() {
    return [this](const UnitRequest& request) {
      std::unique_lock lock(mutex_);
      started_.push_back(request.cutX);
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      return RasterImage::Sized(request.cutX + 1, 1);  // the request's mark, as a size
    };
  }
  void WaitUntilStarted(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_.size() >= count; });
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<int> Started() {
    const std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> started_;
  bool released_ = false;
};

UnitRequest Marked(int mark) { return UnitRequest{.picture = nullptr, .cutX = mark, .cutY = 0, .design = {}}; }

// A worker on a held build, noting the mark of each answer it gives.
struct HeldWorker {
  HeldBuild build;
  UnitWorker worker{build.Build()};
  std::vector<int> answered;
  HeldWorker() {
    worker.OnAnswer = [this](UnitAnswer answer) { answered.push_back(answer.unit.Width() - 1); };
  }
};

}  // namespace

class TestUnitWorker : public QObject {
  Q_OBJECT

 private slots:
  void answersWithTheDesignsUnitOnce();
  void newerRequestReplacesOneNotStarted();
  void answerComesThroughTheEventLoop();
  void failureIsAnswered();
  void nothingIsAnsweredOnceTheWorkerIsGone();
};

void TestUnitWorker::answersWithTheDesignsUnitOnce() {
  const RasterImage picture = testing::NoiseImage(960, 720, PixelDepth::Bits24, 31);
  const PatternDesign design = PatternDesign::OfGroup(WallpaperGroup::P31m, 2);
  UnitWorker worker;
  std::vector<UnitAnswer> answers;
  worker.OnAnswer = [&](UnitAnswer answer) { answers.push_back(std::move(answer)); };
  worker.Finish();  // nothing asked: nothing to wait for
  worker.Ask(UnitRequest{.picture = &picture, .cutX = 123, .cutY = 77, .design = design});
  worker.Finish();
  QCOMPARE(answers.size(), std::size_t{1});
  QVERIFY(answers[0].request.design == design);
  QVERIFY(!answers[0].failure);
  const std::string mismatch = testing::FirstMismatch(answers[0].unit, RepeatUnit(design, picture, 123, 77));
  QVERIFY2(mismatch.empty(), mismatch.c_str());
  worker.Finish();
  QCoreApplication::processEvents();  // the answer's own delivery finds it given
  QCOMPARE(answers.size(), std::size_t{1});
}

void TestUnitWorker::newerRequestReplacesOneNotStarted() {
  HeldWorker held;
  held.worker.Ask(Marked(1));
  held.build.WaitUntilStarted(1);
  held.worker.Ask(Marked(2));  // waits, and is replaced before it starts
  held.worker.Ask(Marked(3));
  held.build.Release();
  held.worker.Finish();
  QCOMPARE(held.build.Started(), (std::vector<int>{1, 3}));
  QCOMPARE(held.answered, std::vector<int>{3});  // the first, outdated when built, is dropped
  QCoreApplication::processEvents();
  QCOMPARE(held.answered, std::vector<int>{3});
}

void TestUnitWorker::answerComesThroughTheEventLoop() {
  HeldWorker held;
  held.worker.Ask(Marked(4));
  held.build.WaitUntilStarted(1);
  QCoreApplication::processEvents();
  QVERIFY(held.answered.empty());
  held.build.Release();
  QTRY_COMPARE(held.answered, std::vector<int>{4});
}

void TestUnitWorker::failureIsAnswered() {
  UnitWorker worker([](const UnitRequest&) -> RasterImage { throw std::runtime_error("Kaputt"); });
  std::vector<UnitAnswer> answers;
  worker.OnAnswer = [&](UnitAnswer answer) { answers.push_back(std::move(answer)); };
  worker.Ask(Marked(5));
  worker.Finish();
  QCOMPARE(answers.size(), std::size_t{1});
  QVERIFY(answers[0].unit.Empty());
  QVERIFY(answers[0].failure);
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(answers[0].failure));
}

void TestUnitWorker::nothingIsAnsweredOnceTheWorkerIsGone() {
  HeldBuild build;
  int answers = 0;
  {
    UnitWorker worker(build.Build());
    worker.OnAnswer = [&](UnitAnswer) { ++answers; };
    worker.Ask(Marked(6));
    build.WaitUntilStarted(1);
    build.Release();
  }  // waits for the build under way; its answer goes with the worker
  QCoreApplication::processEvents();
  QCOMPARE(answers, 0);
}

QTEST_GUILESS_MAIN(TestUnitWorker)
#include "unit_worker_test.moc"
