// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the whole program: the drill, `lexomar serve` and `lexomar report`, read by
// one parser so that every command takes and refuses its options the same way.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "command_line/program_options.h"
#include "console/launch/launch.h"
#include "report/report_command.h"
#include "server/serve_options.h"

namespace lexomar {

inline constexpr int kExitBadCommandLine = 2;

enum class Command { kDrill, kServe, kReport };

// What the command line asks for.
struct CommandLine {
  Command command = Command::kDrill;
  LaunchChoice launch;   // kDrill
  ServeOptions serve;    // kServe
  ReportOptions report;  // kReport
};

// The program ends at once: the help or the version shown (status 0), or a bad command line
// refused (status 2) in one line that fits a terminal of 80 columns, with what was typed quoted.
struct CommandLineEnd {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// `arguments` are those after the program's name. The program's own options are taken as they
// are met (their `take` is called), for the drill and for every run of `lexomar serve`.
std::variant<CommandLine, CommandLineEnd> ParseCommandLine(
    const std::vector<std::string>& arguments, const ProgramOptions& programOptions = {});

}  // namespace lexomar
