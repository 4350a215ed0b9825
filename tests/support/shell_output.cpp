// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shell_output.h"

#include <cstdio>

namespace lexomar::test {

// Quotes a text as a single shell word and runs a shell command to its end, gathering what it
// prints; callers can build the command from quoted pieces.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // An inner quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ShellOutput(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return output;
  }
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, n);
  }
  const int ended = ::pclose(pipe);
  if (status != nullptr) *status = ended;
  return output;
}

}  // namespace lexomar::test
