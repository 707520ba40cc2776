#pragma once
// The sample list: entries "name<TAB>number" shown by their names only, one
// fixed item height, kept sorted. OnClick comes when the user moves the
// selection (mouse or keyboard), never when the program sets it.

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
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  template <class Base>
  void UserInput(Base base);
};

}  // namespace mosalith
