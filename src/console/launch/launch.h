// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of front-end and the run of the program on it: the one place that knows which
// front-ends exist.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/console.h"

namespace lexomar {

using ConsoleProgram = std::function<void(Console&)>;

enum class FrontendChoice { kAutomatic, kWindow, kTerminal, kScript, kBrowser };

// The front-end the command line chose, and what it runs on.
struct LaunchChoice {
  // kAutomatic: a window where a display exists, else the terminal the program was started from.
  FrontendChoice frontend = FrontendChoice::kAutomatic;
  std::string scriptPath;   // kScript: the key script; "-" reads standard input
  int browserChannel = -1;  // kBrowser: the descriptor of the socket `lexomar serve` handed over
  // kBrowser: where the run keeps a scores file it cannot save in the scores folder at its end.
  std::string fallbackFolder;
};

// Runs `prepare` (if any: the exit status to end with at once, or std::nullopt to go on), then
// builds the console on the chosen front-end, runs the program on it and returns the process's
// exit status.
int RunConsoleProgram(const LaunchChoice& choice, const ConsoleProgram& program,
                      const std::function<std::optional<int>()>& prepare = {});

}  // namespace lexomar
