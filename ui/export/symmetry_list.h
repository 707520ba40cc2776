// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export dialog's list of symmetries: whole rows only, whatever its
// height, and a type-ahead that waits for a slow typist.

#include <QElapsedTimer>
#include <QListWidget>
#include <QString>
#include <chrono>

namespace mosalith {

// How long a pause in typing may be before the next key starts a new name,
// as a file manager's type-ahead waits.
inline constexpr std::chrono::milliseconds kTypeAheadPause{1200};

class SymmetryList : public QListWidget {
  Q_OBJECT

 public:
  explicit SymmetryList(QWidget* parent);

  // The first row that can be chosen, from the top, whose text starts with
  // what was typed (letter case ignored) since the last pause; nothing
  // moves when no row does (a heading is never landed on).
  void keyboardSearch(const QString& search) override;

 protected:
  // The rows below the last whole one stay empty rather than showing a row
  // cut in half.
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString typed_;
  QElapsedTimer lastKey_;
};

}  // namespace mosalith
