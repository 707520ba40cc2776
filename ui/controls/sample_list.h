// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sample list: entries "name<TAB>number" shown by their names only, one
// fixed item height, kept sorted. OnClick comes when the user clicks an entry
// (also the selected one) or moves the selection with the mouse or the
// keyboard, never when the program sets it.

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <functional>

namespace mosalith {

class SampleList : public QListWidget {
  Q_OBJECT

 public:
  SampleList(QWidget* parent, int itemHeight);

  // Inserts the entries, keeping the list sorted without regard to case.
  void AddSorted(const QStringList& entries);

  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int index);  // without OnClick
  QString Entry(int index) const;

  std::function<void()> OnClick;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Runs the toolkit's handling; OnClick follows when it moved the selection,
  // or when the user clicked an entry.
  template <class Base>
  void UserInput(Base base, bool clicked = false);
};

}  // namespace mosalith
