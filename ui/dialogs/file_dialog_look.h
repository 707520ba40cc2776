// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look both file dialogs share: Qt's own dialog at 900 x 560, the side
// bar and every file's size, type and date shown whole, and sizes and dates
// in German whatever the environment's locale.

#include <QLocale>
#include <QString>

class QFileDialog;
class QFileSystemModel;
class QModelIndex;

namespace mosalith {

void GiveFileDialogItsLook(QFileDialog& dialog);

// Puts the name into the dialog's name field as if typed, with no file
// picked in the list: a picked file would be taken instead of the name.
void SetTypedName(QFileDialog& dialog, const QString& name);

// The locale the dialogs speak.
QLocale DialogLocale();

// The text of a file's size or date column in the details view, worded for
// DialogLocale(); a null string for the other columns.
QString DetailText(const QFileSystemModel& model, const QModelIndex& index);

}  // namespace mosalith
