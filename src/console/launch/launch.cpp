#include "console/launch/launch.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "console/console_exit.h"
#include "console/headless/headless_frontend.h"
#include "console/headless/script.h"

#ifndef LEXOMAR_VERSION
#define LEXOMAR_VERSION "0"
#endif

namespace lexomar {

namespace {
constexpr int kExitBadScript = 2;

constexpr std::string_view kUsage =
    "Usage: lexomar [--script FILE]\n"
    "\n"
    "LEXOMAR, a drill on how English nouns form their plurals.\n"
    "\n"
    "  --script FILE  run with no window and no terminal, keys from the key script FILE\n"
    "                 (- reads standard input); the clock is virtual\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Key script: one command a line; blank lines and lines beginning with # are skipped.\n"
    "  key NAME         one key: a printable character, Enter, Esc, Backspace, Left, Space,\n"
    "                   Tab, F1 to F10\n"
    "  type TEXT        one key for each character of TEXT (the rest of the line)\n"
    "  wait N           N counts pass before the next command\n"
    "  await TEXT       wait until TEXT stands on some row of the screen\n"
    "  await @R,C TEXT  wait until TEXT stands at row R from column C\n"
    "  show             the text screen on standard output, then '-- counts N bells B'\n"
    "  png FILE         the 320 x 200 screen as a PNG\n"
    "\n"
    "Exit status: the program's own (0 at its end), 2 for a bad script line, 3 when the\n"
    "script is over and the program waits for a key, 4 when an await fails.\n";

int RunOn(Frontend& frontend, ScreenStore& store, const ConsoleProgram& program) {
  Console console(store, frontend);
  try {
    program(console);
    frontend.restore();
    return 0;
  } catch (const ConsoleExit& exit) {
    frontend.restore();
    return exit.status;
  }
}

int RunScript(const std::string& path, const ConsoleProgram& program) {
  std::string text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::cerr << "lexomar: cannot read script " << path << '\n';
      return kExitBadScript;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  auto parsed = ParseScript(text);
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    std::cerr << "lexomar: script line " << error->lineNumber << ": " << error->message << '\n';
    return kExitBadScript;
  }
  ScreenStore store;
  HeadlessFrontend frontend(store, std::get<Script>(std::move(parsed)), std::cout, std::cerr);
  const int status = RunOn(frontend, store, program);
  std::cout.flush();
  return frontend.finish(status);
}
}  // namespace

int RunConsoleProgram(int argc, char** argv, const ConsoleProgram& program) {
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (argument == "--version") {
      std::cout << "lexomar " << LEXOMAR_VERSION << '\n';
      return 0;
    }
    if (argument == "--script" && i + 1 < argc) {
      scriptPath = argv[++i];
      continue;
    }
    std::cerr << "lexomar: unknown option " << argument << " (see lexomar --help)\n";
    return kExitBadScript;
  }
  if (!scriptPath.empty()) return RunScript(scriptPath, program);
  std::cerr << "lexomar: no window or terminal front-end in this build; run a key script with "
               "--script FILE (see lexomar --help)\n";
  return 1;
}

}  // namespace lexomar
