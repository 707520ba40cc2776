// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default failure report: a failure that leaves an event handler ends
// that handler and is shown in a message box; the program goes on with the
// state the handler reached.

#include <QString>

class QWidget;

namespace mosalith {

// The program's title, the reports' caption; the window and the application
// take it too (Tmoform::Title).
inline constexpr const char* kApplicationTitle = "Mosalith";

// The text of the report for a failure's message (a full stop added when the
// message's last character sorts after the full stop).
QString FailureReportMessage(const char* message);

// A modal message box with the application title as its caption, an error
// icon and an OK button.
void ShowFailureReport(QWidget* parent, const QString& text);

}  // namespace mosalith
