// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program run as a subprocess, the way users and scripts run it.

#include <filesystem>
#include <string>
#include <vector>

namespace mosalith::testing {

struct Outcome {
  int exitCode = -1;  // -1 when it did not start or did not exit
  std::string out, err;
};

// Runs the program (a path, or a name looked up in PATH) with its standard
// output and error captured in files in the folder (not pipes, so a long
// text cannot block it), which are removed again.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& folder);

}  // namespace mosalith::testing
