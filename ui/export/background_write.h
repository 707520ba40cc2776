// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a large picture without holding up the window: the writer runs
// on a thread of its own while the window's thread goes on, and a write
// that takes a while shows its progress with a button that stops it.

#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "pictures/picture_writer.h"

class QProgressDialog;
class QTimer;
class QWidget;

namespace mosalith {

// How long a write may run before its progress dialog appears.
inline constexpr std::chrono::milliseconds kQuietWriteTime{500};

class BackgroundWrite : public QObject {
  Q_OBJECT

 public:
  // What runs on the writer's thread: writes the file, reporting how far
  // it has come through progress (which throws to stop it).
  using Work = std::function<void(const std::string& fileName, const WriteProgress& progress)>;

  // Starts the write at once. After the quiet time a progress dialog
  // "Muster exportieren" is shown above owner, whose "Abbrechen" (or
  // Escape) stops the write; it blocks no window, so that the window the
  // owner belongs to goes on meanwhile.
  BackgroundWrite(QWidget* owner, const QString& fileName, Work work,
                  std::chrono::milliseconds quietTime = kQuietWriteTime);
  // Stops a write still running and waits for it: nothing of its file is left.
  ~BackgroundWrite() override;

  // Once the write has ended, on the thread that started it: written is
  // false when the user stopped it (then nothing of the file is left);
  // failure is what the write threw, if it did.
  std::function<void(bool written, std::exception_ptr failure)> OnEnd;

  const QString& FileName() const { return fileName_; }
  // The progress dialog, once it is shown.
  QProgressDialog* Progress() const { return progress_; }

 private:
  struct State;
  void ShowProgress();
  void ShowHowFar();
  void Ended();

  QWidget* owner_;
  QString fileName_;
  std::shared_ptr<State> state_;
  QProgressDialog* progress_ = nullptr;
  QTimer* poll_;
  std::thread thread_;
};

}  // namespace mosalith
