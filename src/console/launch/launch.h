// The command line and the choice of front-end: the one place that knows which front-ends exist.
#pragma once

#include <functional>

#include "console/console.h"

namespace lexomar {

using ConsoleProgram = std::function<void(Console&)>;

// Parses the command line, builds the console on the chosen front-end, runs the program on it
// and returns the process's exit status.
int RunConsoleProgram(int argc, char** argv, const ConsoleProgram& program);

}  // namespace lexomar
