// Mosalith: turns a photograph into a square mosaic pattern.

#include <QApplication>

#include "command_line.h"
#include "ui/moform.h"
#include "ui/read_ahead.h"
#include "ui/toolkit_start.h"

int main(int argc, char** argv) {
  const mosalith::CommandLine commandLine = mosalith::ReadCommandLine(argc, argv);
  if (commandLine.version) {
    mosalith::PrintVersion();  // before Qt, so no window and no display is needed
    return 0;
  }
  mosalith::FontConfigReadAhead fontConfig;  // on another core, while Qt starts
  mosalith::PrepareToolkit();
  mosalith::ToolkitArguments toolkitArguments(argc, argv);
  QApplication application(toolkitArguments.Count(), toolkitArguments.Values());
  mosalith::ToolkitReadAhead toolkit(fontConfig);
  mosalith::NameApplication();
  mosalith::SetUpToolkit();  // without the translations Qt's own texts stay English
  toolkit.BeforeTheWindow();

  mosalith::Tmoform moform;
  moform.show();
  if (commandLine.pictureFile) mosalith::OpenPictureOnceStarted(moform, *commandLine.pictureFile);
  return QApplication::exec();
}
