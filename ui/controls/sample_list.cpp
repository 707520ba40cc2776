// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <string>

#include "pictures/sample_entry.h"

namespace mosalith {
namespace {

// The text up to the first tab: the number behind it lies past the list's
// right edge and never shows.
class NameOnlyDelegate : public QStyledItemDelegate {
 public:
  NameOnlyDelegate(QObject* parent, int itemHeight) : QStyledItemDelegate(parent), itemHeight_(itemHeight) {}

  QString displayText(const QVariant& value, const QLocale& locale) const override {
    const std::string entry = value.toString().toStdString();
    const std::string_view name = ParseSampleEntry(entry).name;
    return QStyledItemDelegate::displayText(QString::fromUtf8(name.data(), std::ssize(name)), locale);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), itemHeight_);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    // The style's own mark on the focused entry takes the colour of the
    // selection it sits on and can hardly be seen. A dotted frame in the
    // text's colour shows it, as list boxes have long done, once the
    // keyboard has moved the focus, as the other controls show theirs.
    if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_KeyboardFocusChange) {
      const bool selected = option.state & QStyle::State_Selected;
      painter->save();
      painter->setPen(QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine));
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
      painter->restore();
    }
  }

 private:
  int itemHeight_;
};

}  // namespace

SampleList::SampleList(QWidget* parent, int itemHeight) : QListWidget(parent) {
  setItemDelegate(new NameOnlyDelegate(this, itemHeight));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideNone);
  setFocusPolicy(Qt::StrongFocus);
}

void SampleList::AddSorted(const QStringList& entries) {
  QStringList all;
  for (int i = 0; i < count(); ++i) all << item(i)->text();
  all << entries;
  std::stable_sort(all.begin(), all.end(),
                   [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  const bool blocked = blockSignals(true);
  clear();
  addItems(all);
  blockSignals(blocked);
}

void SampleList::SetItemIndex(int index) {
  if (index < 0 || index >= count()) {
    setCurrentRow(-1);
    return;
  }
  setCurrentRow(index);
}

QString SampleList::Entry(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry ? entry->text() : QString();
}

template <class Base>
void SampleList::UserInput(Base base, bool clicked) {
  const int before = currentRow();
  base();
  if ((clicked || currentRow() != before) && currentRow() >= 0 && OnClick) OnClick();
}

QItemSelectionModel::SelectionFlags SampleList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
  // A click or a key selects the entry it reaches, whatever keys are held:
  // nothing clears the selection (Ctrl+Space or Ctrl+click would toggle it
  // off) or leaves it behind the current entry (Ctrl+arrow).
  if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                event->type() == QEvent::KeyPress)) {
    return index.isValid() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
  }
  return QListWidget::selectionCommand(index, event);
}

void SampleList::mousePressEvent(QMouseEvent* event) {
  // A click on an entry loads it also when it was selected already. The
  // second press of a double click arrives here too, before Qt's
  // double-click event.
  const bool onEntry = indexAt(event->position().toPoint()).isValid();
  UserInput([&] { QListWidget::mousePressEvent(event); }, onEntry);
}

void SampleList::mouseMoveEvent(QMouseEvent* event) {
  UserInput([&] { QListWidget::mouseMoveEvent(event); });
}

void SampleList::keyPressEvent(QKeyEvent* event) {
  UserInput([&] { QListWidget::keyPressEvent(event); });
}

}  // namespace mosalith
