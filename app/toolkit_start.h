// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program starts Qt: without the command line, without merged mouse
// moves, without Qt's kept settings, with one look and with Qt's own texts
// in German.

#include <QIcon>
#include <string>

namespace mosalith {

// What Qt is given as the command line: the program's name alone. The
// program reads only a file name and --version itself (command_line.h), so
// Qt's own options (-reverse, -style, -platform ...) take no effect. Must
// outlive the QApplication.
class ToolkitArguments {
 public:
  ToolkitArguments(int argc, char** argv);
  ToolkitArguments(const ToolkitArguments&) = delete;
  ToolkitArguments& operator=(const ToolkitArguments&) = delete;

  int& Count() { return count_; }
  char** Values() { return values_; }

 private:
  std::string name_;
  int count_ = 1;
  char* values_[2] = {nullptr, nullptr};
};

// Before the QApplication is made and before any other thread starts:
// every size in screen pixels, and German as Qt's default locale.
void PrepareToolkit();

// The program's icon, from its resources (":/mosalith/mosalith.png").
QIcon ProgramIcon();

// After it: the program's name, title and icon.
void NameApplication();

// After it: every mouse move delivered, the Fusion look with its own colours,
// no Qt settings kept from one run to the next (the file dialogs' folders and
// columns), and the German translations of Qt's dialogs, buttons and menus
// (loaded for the locale PrepareToolkit set).
// False when those are not installed (the texts then stay English).
bool SetUpToolkit();

}  // namespace mosalith
