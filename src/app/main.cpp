// SPDX-License-Identifier: GPL-3.0-or-later
// LEXOMAR: a drill on how English nouns form their plurals.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/lesson_nouns.h"
#include "app/start_program.h"
#include "console/launch/launch.h"
#include "report/report_command.h"
#include "server/class_server.h"

int main(int argc, char** argv) {
  using namespace lexomar;
  // The class report reads scores files and opens no screen, so it runs before any front-end.
  if (argc > 1 && std::string_view(argv[1]) == "report") {
    return RunReportCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  }
  LessonNouns nouns;
  ProgramOptions options;
  options.options.push_back({"--nouns", "FILE",
                             "ask the nouns of the CSV file FILE instead of the built-in\n"
                             "ones; it is checked in full first, and every error is named\n"
                             "(exit status 2)",
                             [&](std::string_view path) { nouns.ChooseFile(path); }});
  options.options.push_back({"--nouns-template", "",
                             "write the built-in nouns as such a file to standard output",
                             [&](std::string_view) { nouns.AskForTemplate(); }});
  options.prepare = [&] { return nouns.Prepare(std::cout, std::cerr); };
  if (argc > 1 && std::string_view(argv[1]) == "serve") {
    return RunServe(std::vector<std::string_view>(argv + 2, argv + argc), options);
  }
  return RunConsoleProgram(
      argc, argv, [&](Console& console) { RunDrill(console, nouns.Nouns()); }, options);
}
