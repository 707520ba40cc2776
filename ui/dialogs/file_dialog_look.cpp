// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog_look.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace mosalith {
namespace {

enum DetailColumn { kName = 0, kSize = 1, kDate = 3 };

// Qt's file model words sizes and dates in the system's locale; this one
// rewords them before they are measured or drawn.
class GermanDetailsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (const auto* model = qobject_cast<const QFileSystemModel*>(index.model())) {
      const QString text = DetailText(*model, index);
      if (!text.isNull()) option->text = text;
    }
  }
};

}  // namespace

QLocale DialogLocale() { return QLocale(QLocale::German, QLocale::Germany); }

QString DetailText(const QFileSystemModel& model, const QModelIndex& index) {
  switch (index.column()) {
    case kSize:
      return model.isDir(index) ? QStringLiteral("") : DialogLocale().formattedDataSize(model.size(index));
    case kDate:
      return DialogLocale().toString(model.lastModified(index), QLocale::ShortFormat);
    default:
      return {};
  }
}

void SetTypedName(QFileDialog& dialog, const QString& name) {
  auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!field) return;
  // Qt picks in the list whatever the field's text names, for an empty text
  // the folder itself.
  field->setText(name);
  for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
    if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView")) {
      view->clearSelection();
    }
  }
}

void GiveFileDialogItsLook(QFileDialog& dialog) {
  // Qt's own dialog, the same on every platform.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLocale(DialogLocale());
  dialog.setSizeGripEnabled(true);
  // Wide and high enough for the whole path, the side bar and the sizes
  // beside a preview; the user may resize it.
  dialog.resize(900, 560);
  if (auto* places = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) places->setSizes({150, 500});
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    auto* german = new GermanDetailsDelegate(details);
    details->setItemDelegateForColumn(kSize, german);
    details->setItemDelegateForColumn(kDate, german);
    // Size, type and date always whole; the name takes the rest.
    QHeaderView* header = details->header();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kName, QHeaderView::Stretch);
  }
}

}  // namespace mosalith
