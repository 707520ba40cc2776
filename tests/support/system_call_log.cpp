// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_call_log.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace mosalith::testing {

// Creates an empty temporary file and publishes its path and the two lists in the environment,
// from which Lines later reads back what was appended. The variables belong to the whole process,
// so a second live log would redirect the first.
SystemCallLog::SystemCallLog(const std::string& failures, const std::string& signals) {
  std::string pattern = (std::filesystem::temp_directory_path() / "mosalith-calls-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  if (fd >= 0) ::close(fd);
  file_ = pattern;
  ::setenv("MOSALITH_CALL_LOG", file_.c_str(), 1);
  ::setenv("MOSALITH_CALL_FAIL", failures.c_str(), 1);
  ::setenv("MOSALITH_CALL_SIGNAL", signals.c_str(), 1);
}

SystemCallLog::~SystemCallLog() {
  ::unsetenv("MOSALITH_CALL_LOG");
  ::unsetenv("MOSALITH_CALL_FAIL");
  ::unsetenv("MOSALITH_CALL_SIGNAL");
  // Removed after the variables are unset, so that later calls don't create it again.
  std::filesystem::remove(file_);
}

std::vector<std::string> SystemCallLog::Lines() const {
  std::vector<std::string> lines;
  std::ifstream in(file_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace mosalith::testing
