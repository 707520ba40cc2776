// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure_report.h"

#include <QMessageBox>

#include "modal.h"
#include "pictures/failure_text.h"

namespace mosalith {

// Turns a failure's message into report text, counting a null pointer as an empty message, and
// shows such a text modally with a critical icon.
QString FailureReportMessage(const char* message) {
  return QString::fromStdString(FailureReportText(message ? message : ""));
}

void ShowFailureReport(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok, parent);
  RunModal(box);
}

}  // namespace mosalith
