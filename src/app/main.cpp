// SPDX-License-Identifier: GPL-3.0-or-later
// LEXOMAR: a drill on how English nouns form their plurals.
#include <iostream>
#include <string_view>

#include "app/lesson_nouns.h"
#include "app/start_program.h"
#include "command_line/run_lexomar.h"

// Ties the noun options to the drill through one shared LessonNouns: the option callbacks only
// record choices, `prepare` turns them into a noun list or an exit status, and the drill's
// callback reads the list.
int main(int argc, char** argv) {
  using namespace lexomar;
  LessonNouns nouns;
  ProgramOptions options;
  options.options.push_back({"--nouns", "FILE",
                             "ask the nouns of the CSV file FILE instead of the built-in\n"
                             "ones; it is checked in full first, and every error is named\n"
                             "(exit status 2)",
                             [&](std::string_view path) { nouns.chooseFile(path); }});
  options.options.push_back({"--nouns-template", "",
                             "write the built-in nouns as such a file to standard output",
                             [&](std::string_view) { nouns.askForTemplate(); }});
  options.prepare = [&] { return nouns.prepare(std::cout, std::cerr); };
  // The list is asked for inside the callback; taken out here, before `prepare` has run, it would
  // be the built-in one even with --nouns.
  return RunLexomar(
      argc, argv, [&](Console& console) { RunDrill(console, nouns.nouns()); }, options);
}
