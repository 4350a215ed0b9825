// SPDX-License-Identifier: GPL-3.0-or-later
// The program from its command line to its exit status: the drill on a front-end, the class
// server or the class report.
#pragma once

#include "command_line/program_options.h"
#include "console/launch/launch.h"

namespace lexomar {

// Reads the command line and runs what it asks for; `drill` is the program a front-end runs.
// Returns the process's exit status.
int RunLexomar(int argc, char** argv, const ConsoleProgram& drill,
               const ProgramOptions& programOptions);

}  // namespace lexomar
