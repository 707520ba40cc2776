// SPDX-License-Identifier: GPL-3.0-or-later
// The worker that builds the export's previews beside the window's thread:
// the answer to the newest request, and meanwhile one to an older cut-out
// only, a request not yet started replaced by a newer one, failures
// answered, nothing after the worker is gone; its
// own build keeps a unit (and its unit with the elements drawn in) only
// while picture, cut-out and design stay.
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "pattern/element_overlay.h"
#include "pattern/pattern_unit.h"
#include "tests/support/fixtures.h"
#include "raster/repeat_preview.h"
#include "ui/export/preview_worker.h"

using namespace mosalith;

namespace {

// A build that waits until it is let go, one at a time or all, and notes
// what it was asked for.
class HeldBuild {
 public:
  PreviewWorker::Build Build() {
    return [this](const PreviewRequest& request) {
      std::unique_lock lock(mutex_);
      const std::size_t index = started_.size();
      started_.push_back(request.cutX);
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_ || index < letGo_; });
      return RasterImage::Sized(request.cutX + 1, 1);  // the request's mark, as a size
    };
  }
  void LetOneGo() {
    const std::lock_guard lock(mutex_);
    ++letGo_;
    changed_.notify_all();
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
  std::size_t letGo_ = 0;  // the builds let go one at a time, in the order started
  bool released_ = false;
};

PreviewRequest Marked(int mark) { return PreviewRequest{.picture = nullptr, .cutX = mark, .cutY = 0, .design = {}, .exportSize = {}, .previewSize = {}}; }

// A worker on a held build, noting the mark of each answer it gives.
struct HeldWorker {
  HeldBuild build;
  PreviewWorker worker{build.Build()};
  std::vector<int> answered;
  HeldWorker() {
    worker.OnAnswer = [this](PreviewAnswer answer) { answered.push_back(answer.preview.Width() - 1); };
  }
};

}  // namespace

class TestPreviewWorker : public QObject {
  Q_OBJECT

 private slots:
  void answersWithThePreviewOnce();
  void newerRequestReplacesOneNotStarted();
  void olderCutOutIsDroppedWhenAnotherPictureComesBeforeItIsGiven();
  void answerComesThroughTheEventLoop();
  void failureIsAnswered();
  void nothingIsAnsweredOnceTheWorkerIsGone();
};

void TestPreviewWorker::answersWithThePreviewOnce() {
  const auto picture = std::make_shared<const RasterImage>(testing::NoiseImage(960, 720, PixelDepth::Bits24, 31));
  const auto other = std::make_shared<const RasterImage>(testing::NoiseImage(960, 720, PixelDepth::Bits24, 32));
  const PatternDesign design = PatternDesign::OfGroup(WallpaperGroup::P31m, 2);
  const PatternDesign frieze = PatternDesign::OfFrieze(FriezeGroup::P2mg, 2);
  PreviewWorker worker;
  std::vector<PreviewAnswer> answers;
  worker.OnAnswer = [&](PreviewAnswer answer) { answers.push_back(std::move(answer)); };
  worker.Finish();  // nothing asked: nothing to wait for
  QVERIFY(answers.empty());

  // The same cut-out and design again, at another size, then from another
  // picture (the kept unit must not serve it), then another cut-out; then
  // with the elements drawn in, whose overlaid unit and worked-out elements
  // must serve neither another cut-out, another layout nor another design.
  struct Case {
    std::shared_ptr<const RasterImage> picture;
    int cutX;
    PatternSize exportSize;
    PreviewSize previewSize;
    PatternDesign design;
    bool elements = false;
    RepeatLayout repeat = RepeatLayout::Straight;
  };
  const Case cases[] = {{picture, 123, {1000, 700}, {360, 252}, design},
                        {picture, 123, {333, 444}, {270, 360}, design},
                        {other, 123, {333, 444}, {270, 360}, design},
                        {other, 124, {333, 444}, {270, 360}, design},
                        {other, 124, {333, 444}, {270, 360}, design, true},
                        {other, 125, {1000, 700}, {360, 252}, design, true},
                        {other, 125, {1000, 700}, {360, 252}, design, true, RepeatLayout::HalfDrop},
                        {other, 125, {1000, 160}, {360, 58}, frieze, true},
                        {other, 125, {1000, 160}, {360, 58}, frieze, false}};
  for (const Case& c : cases) {
    const PreviewRequest request{.picture = c.picture, .cutX = c.cutX, .cutY = 77, .design = c.design,
                                 .repeat = c.repeat, .elements = c.elements, .exportSize = c.exportSize,
                                 .previewSize = c.previewSize};
    worker.Ask(request);
    worker.Finish();
    QCOMPARE(answers.size(), std::size_t{1});
    QVERIFY(answers[0].request == request);
    QVERIFY(!answers[0].failure);
    const auto [width, height] = c.exportSize;
    const RasterImage unit = UnitInLayout(RepeatUnit(c.design, *c.picture, c.cutX, 77), c.repeat);
    const OverlaidRepeat overlaid = OverlayElements(c.design, unit, width, height, c.repeat);
    const RasterImage expected = c.elements ? ShrunkRepeat(overlaid.unit, overlaid.corner, width, height, c.previewSize)
                                            : ShrunkRepeat(unit, width, height, c.previewSize);
    const std::string mismatch = testing::FirstMismatch(answers[0].preview, expected);
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    worker.Finish();
    QCoreApplication::processEvents();  // the answer's own delivery finds it given
    QCOMPARE(answers.size(), std::size_t{1});
    answers.clear();
  }
}

// A burst A, B, C while A is being built: B never starts, and C is answered
// last; A is answered meanwhile only when C differs from it in the cut-out
// alone, never for what the user has left.
void TestPreviewWorker::newerRequestReplacesOneNotStarted() {
  const auto picture = std::make_shared<const RasterImage>(RasterImage::Sized(1, 1));
  PreviewRequest otherPicture = Marked(3), otherDesign = Marked(3), otherSize = Marked(3), elements = Marked(3),
                 otherRepeat = Marked(3);
  otherPicture.picture = picture;
  otherDesign.design = PatternDesign::OfGroup(WallpaperGroup::P4g, 2);
  otherSize.previewSize = {10, 10};
  elements.elements = true;
  otherRepeat.repeat = RepeatLayout::HalfDrop;
  struct Case {
    const char* what;
    PreviewRequest newest;
    std::vector<int> meanwhile;
  };
  const Case cases[] = {{"another cut-out", Marked(3), {1}},  {"another picture", otherPicture, {}},
                        {"another design", otherDesign, {}},  {"another size", otherSize, {}},
                        {"the elements drawn in", elements, {}}, {"another layout", otherRepeat, {}}};
  for (const Case& c : cases) {
    HeldWorker held;
    held.worker.Ask(Marked(1));
    held.build.WaitUntilStarted(1);
    held.worker.Ask(Marked(2));  // waits, and is replaced before it starts
    held.worker.Ask(c.newest);
    held.build.LetOneGo();
    held.build.WaitUntilStarted(2);  // the first built and its answer on its way, the newest held
    QCoreApplication::processEvents();
    QVERIFY2(held.answered == c.meanwhile, c.what);
    held.build.Release();
    held.worker.Finish();
    QVERIFY2(held.build.Started() == (std::vector<int>{1, 3}), c.what);
    std::vector<int> all = c.meanwhile;
    all.push_back(3);
    QVERIFY2(held.answered == all, c.what);
    QCoreApplication::processEvents();
    QVERIFY2(held.answered == all, c.what);
  }
}

// The first answer is built while an older cut-out is still all that is
// asked, and another picture is asked before the answer reaches the window.
void TestPreviewWorker::olderCutOutIsDroppedWhenAnotherPictureComesBeforeItIsGiven() {
  HeldWorker held;
  held.worker.Ask(Marked(1));
  held.build.WaitUntilStarted(1);
  held.worker.Ask(Marked(2));
  held.build.LetOneGo();
  held.build.WaitUntilStarted(2);
  PreviewRequest otherPicture = Marked(3);
  otherPicture.picture = std::make_shared<const RasterImage>(RasterImage::Sized(1, 1));
  held.worker.Ask(otherPicture);
  QCoreApplication::processEvents();
  QCOMPARE(held.answered, std::vector<int>{});
  held.build.Release();
  held.worker.Finish();
  QCOMPARE(held.answered, std::vector<int>{3});
}

void TestPreviewWorker::answerComesThroughTheEventLoop() {
  HeldWorker held;
  held.worker.Ask(Marked(4));
  held.build.WaitUntilStarted(1);
  QCoreApplication::processEvents();
  QVERIFY(held.answered.empty());
  held.build.Release();
  QTRY_COMPARE(held.answered, std::vector<int>{4});
}

void TestPreviewWorker::failureIsAnswered() {
  PreviewWorker worker([](const PreviewRequest&) -> RasterImage { throw std::runtime_error("Kaputt"); });
  std::vector<PreviewAnswer> answers;
  worker.OnAnswer = [&](PreviewAnswer answer) { answers.push_back(std::move(answer)); };
  worker.Ask(Marked(5));
  worker.Finish();
  QCOMPARE(answers.size(), std::size_t{1});
  QVERIFY(answers[0].preview.Empty());
  QVERIFY(answers[0].failure);
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(answers[0].failure));
}

void TestPreviewWorker::nothingIsAnsweredOnceTheWorkerIsGone() {
  HeldBuild build;
  int answers = 0;
  {
    PreviewWorker worker(build.Build());
    worker.OnAnswer = [&](PreviewAnswer) { ++answers; };
    worker.Ask(Marked(6));
    build.WaitUntilStarted(1);
    build.Release();
  }  // waits for the build under way; its answer goes with the worker
  QCoreApplication::processEvents();
  QCOMPARE(answers, 0);
}

QTEST_GUILESS_MAIN(TestPreviewWorker)
#include "preview_worker_test.moc"
