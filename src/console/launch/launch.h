// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the choice of front-end: the one place that knows which front-ends exist.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace lexomar {

using ConsoleProgram = std::function<void(Console&)>;

// An option of the program itself. The launch reads it among its own and hands its value over
// without knowing what it means.
struct ProgramOption {
  std::string_view name;       // as typed, "--level"
  std::string_view valueName;  // "FILE" for an option that takes the next argument; empty if none
  std::string_view help;       // its line in --help; "\n" goes on in a line of its own
  std::function<void(std::string_view value)> take;
};

struct ProgramOptions {
  std::vector<ProgramOption> options;
  // Runs once the whole command line is read, before any front-end starts: the exit status to
  // end with at once (the program has written its own report), or std::nullopt to go on.
  std::function<std::optional<int>()> prepare;
};

// Parses the command line, builds the console on the chosen front-end, runs the program on it
// and returns the process's exit status.
int RunConsoleProgram(int argc, char** argv, const ConsoleProgram& program,
                      const ProgramOptions& programOptions = {});

}  // namespace lexomar
