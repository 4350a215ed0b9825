// SPDX-License-Identifier: GPL-3.0-or-later
// The help of each command, as --help shows it: each line within the 80 columns of a terminal.
#pragma once

#include <string>

#include "command_line/program_options.h"

namespace lexomar {

// `lexomar --help`: the front-ends, the program's own options in their places and the key script.
std::string DrillUsage(const ProgramOptions& programOptions);

// `lexomar serve --help`, with the program's own options as the options of every run.
std::string ServeUsage(const ProgramOptions& programOptions);

// `lexomar report --help`.
std::string ReportUsage();

}  // namespace lexomar
