// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line/run_lexomar.h"

#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line/command_line.h"
#include "report/report_command.h"
#include "server/class_server.h"

namespace lexomar {

// Turns the parsed command line into one of four ends: a text already made by the parser, the
// report, the server or the drill, whose exit status it passes on.
int RunLexomar(int argc, char** argv, const ConsoleProgram& drill,
               const ProgramOptions& programOptions) {
  // Skips argv[0], so argc must be at least 1.
  auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), programOptions);
  if (const auto* end = std::get_if<CommandLineEnd>(&parsed)) {
    std::cout << end->out << std::flush;
    std::cerr << end->err;
    return end->status;
  }
  const CommandLine& line = std::get<CommandLine>(parsed);
  // The class report reads scores files and opens no screen; it takes none of the program's
  // own options.
  if (line.command == Command::kReport) return RunReportCommand(line.report, std::cout, std::cerr);
  if (line.command == Command::kServe) {
    // An empty std::function throws when called, hence the test. A status from `prepare` ends the
    // program before the server starts; the drill hands `prepare` on to RunConsoleProgram instead.
    if (programOptions.prepare) {
      if (const std::optional<int> status = programOptions.prepare()) return *status;
    }
    return RunServe(line.serve);
  }
  return RunConsoleProgram(line.launch, drill, programOptions.prepare);
}

}  // namespace lexomar
