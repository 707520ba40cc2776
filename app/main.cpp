// SPDX-License-Identifier: GPL-3.0-or-later
// Mosalith: turns a photograph into a square mosaic pattern.

#include <QApplication>

#include "command_line.h"
#include "toolkit_start.h"
#include "ui/window/moform.h"

int main(int argc, char** argv) {
  const mosalith::CommandLine commandLine = mosalith::ReadCommandLine(argc, argv);
  if (commandLine.version) {
    mosalith::PrintVersion();  // before Qt, so no window and no display is needed
    return 0;
  }
  mosalith::PrepareToolkit();
  mosalith::ToolkitArguments toolkitArguments(argc, argv);
  QApplication application(toolkitArguments.Count(), toolkitArguments.Values());
  mosalith::NameApplication();
  mosalith::SetUpToolkit();  // without the translations Qt's own texts stay English

  mosalith::Tmoform moform;
  moform.show();
  if (commandLine.pictureFile) mosalith::OpenPictureOnceStarted(moform, *commandLine.pictureFile);
  return QApplication::exec();
}
