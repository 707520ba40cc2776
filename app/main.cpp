// Mosalith: turns a photograph into a square mosaic pattern.

#include <QApplication>

#include "ui/moform.h"
#include "ui/read_ahead.h"
#include "ui/toolkit_start.h"

int main(int argc, char** argv) {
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
  return QApplication::exec();
}
