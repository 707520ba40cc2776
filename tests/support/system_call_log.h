// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calls a save makes, as system_call_shim.cpp records them, and the
// failures and signals it is asked to give them. Qt-free.

#include <string>
#include <vector>

namespace mosalith::testing {

// Sets the shim's variables while it lives: a fresh log, the failures
// ("fchmod=1,tmpfile=95") and the signals ("rename=15") given. A program
// started meanwhile inherits them.
class SystemCallLog {
 public:
  explicit SystemCallLog(const std::string& failures = "", const std::string& signals = "");
  SystemCallLog(const SystemCallLog&) = delete;
  SystemCallLog& operator=(const SystemCallLog&) = delete;
  ~SystemCallLog();

  // The lines logged so far.
  std::vector<std::string> Lines() const;

 private:
  std::string file_;
};

}  // namespace mosalith::testing
