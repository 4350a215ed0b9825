// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/launch/launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "console/browser/browser_frontend.h"
#include "console/console_exit.h"
#include "console/headless/headless_frontend.h"
#include "console/headless/script.h"
#include "console/headless/script_file.h"
#include "console/launch/frontend_modules.h"
#include "console/signal_handlers.h"

#ifndef LEXOMAR_VERSION
#define LEXOMAR_VERSION "0"
#endif

namespace lexomar {

namespace {
constexpr int kExitBadScript = 2;

constexpr int kExitNoFrontend = 1;

constexpr std::string_view kUsageLine = "Usage: lexomar [--window | --terminal | --script FILE]";

constexpr std::string_view kUsage =
    "       lexomar serve [OPTIONS]  (a class in web browsers; lexomar serve --help)\n"
    "       lexomar report [OPTIONS] [PATH...]  (the class report from scores files;\n"
    "                      see lexomar report --help)\n"
    "\n"
    "LEXOMAR, a drill on how English nouns form their plurals.\n"
    "With no option it opens a window where a display exists (DISPLAY or\n"
    "WAYLAND_DISPLAY set), else it runs in the terminal it was started from.\n"
    "\n"
    "  --window       run in a window (SDL); Alt+Enter turns full screen on and off\n"
    "  --terminal     run in this terminal (at least 40 x 25); Esc then 0 is F10 too\n"
    "  --script FILE  run with no window and no terminal, keys from the key script\n"
    "                 FILE (- reads standard input); the clock is virtual\n";

constexpr std::string_view kUsageTail =
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Key script: one command a line; blank lines and lines that begin with # are\n"
    "skipped, and so are blanks before a command.\n"
    "  key NAME         one key: a printable character, Enter, Esc, Backspace, Left,\n"
    "                   Space, Tab, F1 to F10\n"
    "  type TEXT        one key for each character of TEXT (the rest of the line)\n"
    "  wait N           N counts pass before the next command\n"
    "  await TEXT       wait until TEXT stands on some row of the screen\n"
    "  await @R,C TEXT  wait until TEXT stands at row R from column C\n"
    "  show             the text screen and '-- counts N bells B' on standard output\n"
    "  png FILE         the 320 x 200 screen as a PNG\n"
    "\n"
    "Exit status: the program's own (0 at its end), 2 for a bad script line or a\n"
    "script that cannot be read, 3 when the script is over and the program waits for\n"
    "a key, 4 when an await fails, 5 when a png cannot be written.\n";

// The help is read in a terminal of 80 columns.
constexpr std::size_t kHelpColumns = 80;

constexpr std::size_t kOptionColumn = 17;

// The usage text with the program's own options in their places.
std::string Usage(const ProgramOptions& programOptions) {
  std::string programUsage;
  std::string lines;
  for (const ProgramOption& option : programOptions.options) {
    std::string name = std::string(option.name);
    if (!option.valueName.empty()) name += " " + std::string(option.valueName);
    programUsage += " [" + name + "]";
    std::string line = "  " + name;
    // A name too long for its column puts the help on the line below.
    if (line.size() + 2 > kOptionColumn) {
      line += "\n" + std::string(kOptionColumn, ' ');
    } else {
      line.append(kOptionColumn - line.size(), ' ');
    }
    for (char c : option.help) {
      line += c;
      if (c == '\n') line.append(kOptionColumn, ' ');
    }
    lines += line + "\n";
  }
  // The program's own options go on a line of their own where the first line would pass the
  // 80th column.
  std::string usage(kUsageLine);
  if (usage.size() + programUsage.size() > kHelpColumns) {
    usage += "\n" + std::string(std::string_view("Usage: lexomar").size(), ' ');
  }
  usage += programUsage;
  return usage + "\n" + std::string(kUsage) + lines + std::string(kUsageTail);
}

const ProgramOption* FindProgramOption(const ProgramOptions& programOptions,
                                       std::string_view name) {
  for (const ProgramOption& option : programOptions.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

int RunOn(Frontend& frontend, ScreenStore& store, const ConsoleProgram& program,
          const std::string& fallbackFolder = {}) {
  Console console(store, frontend);
  console.setFallbackFolder(fallbackFolder);
  try {
    program(console);
    frontend.restore();
    return 0;
  } catch (const ConsoleExit& exit) {
    frontend.restore();
    return exit.status;
  } catch (const std::exception& failure) {
    frontend.restore();  // the display first, so that the report can be read
    std::cerr << "lexomar: " + std::string(failure.what()) + "\n" << std::flush;
    return 1;
  }
}

int RunScript(const std::string& path, const ConsoleProgram& program) {
  std::string text;
  if (std::string error; !ReadScriptText(path, text, error)) {
    std::cerr << "lexomar: " << error << '\n';
    return kExitBadScript;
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

enum class FrontendChoice { kAutomatic, kWindow, kTerminal, kScript, kBrowser };

// A desktop session to open a window on, or a video driver chosen on purpose.
bool DisplayExists() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// A message is one line that fits an 80-column terminal: the pointer to the help only where it
// still fits.
constexpr std::size_t kMessageColumns = 80;

int ReportNoFrontend(std::string_view what, std::string_view why) {
  std::string line = "lexomar: cannot " + std::string(what) + ": " + std::string(why);
  constexpr std::string_view kHelpPointer = " (see lexomar --help)";
  if (line.size() + kHelpPointer.size() <= kMessageColumns) line += kHelpPointer;
  std::cerr << line << '\n';
  return kExitNoFrontend;
}

int RunInWindow(const ConsoleProgram& program, bool reportFailure, bool& opened) {
  opened = false;
#if LEXOMAR_HAVE_WINDOW
  ScreenStore store;
  std::string error;
  if (auto frontend = OpenModuleFrontend("window", store, error)) {
    opened = true;
    return RunOn(*frontend, store, program);
  }
  return reportFailure ? ReportNoFrontend("open a window", error) : kExitNoFrontend;
#else
  (void)program;
  return reportFailure ? ReportNoFrontend("open a window", "this build has no window front-end")
                       : kExitNoFrontend;
#endif
}

int RunInTerminal(const ConsoleProgram& program) {
#if LEXOMAR_HAVE_TERMINAL
  ScreenStore store;
  std::string error;
  if (auto frontend = OpenModuleFrontend("terminal", store, error)) {
    return RunOn(*frontend, store, program);
  }
  return ReportNoFrontend("run in the terminal", error);
#else
  (void)program;
  return ReportNoFrontend("run in the terminal", "this build has no terminal front-end");
#endif
}

// A run started by `lexomar serve` for one student's page: the server hands over its end of a
// socket pair as an open file descriptor, and names its fallback folder.
int RunInBrowser(std::string_view descriptor, const std::string& fallbackFolder,
                 const ConsoleProgram& program) {
  int channel = -1;
  const auto [end, error] =
      std::from_chars(descriptor.data(), descriptor.data() + descriptor.size(), channel);
  if (error != std::errc{} || end != descriptor.data() + descriptor.size() || channel < 0 ||
      fcntl(channel, F_SETFD, FD_CLOEXEC) != 0) {
    return ReportNoFrontend("run for a browser", "no channel to the server");
  }
  ScreenStore store;
  BrowserFrontend frontend(store, channel);
  return RunOn(frontend, store, program, fallbackFolder);
}

int RunChosen(const ConsoleProgram& program) {
  if (DisplayExists()) {
    bool opened = false;
    const int status = RunInWindow(program, false, opened);
    if (opened) return status;
  }
  if (isatty(STDIN_FILENO) != 0) return RunInTerminal(program);
  std::cerr << "lexomar: no display and no terminal; for a run without them: --script FILE\n";
  return kExitNoFrontend;
}
}  // namespace

int RunConsoleProgram(int argc, char** argv, const ConsoleProgram& program,
                      const ProgramOptions& programOptions) {
  // Under a file-size limit a write past it then fails, and the save reports it, instead of the
  // signal ending the program half way through the scores file; likewise a closed pipe.
  IgnoreRunSignals();
  std::string scriptPath;
  std::string channelText;
  std::string fallbackFolder;
  FrontendChoice choice = FrontendChoice::kAutomatic;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::cout << Usage(programOptions);
      return 0;
    }
    if (argument == "--version") {
      std::cout << "lexomar " << LEXOMAR_VERSION << '\n';
      return 0;
    }
    if (const ProgramOption* option = FindProgramOption(programOptions, argument)) {
      if (option->valueName.empty()) {
        option->take({});
      } else if (i + 1 < argc) {
        option->take(argv[++i]);
      } else {
        std::cerr << "lexomar: " << argument << " needs " << option->valueName
                  << " (see lexomar --help)\n";
        return kExitBadScript;
      }
      continue;
    }
    FrontendChoice chosen = FrontendChoice::kAutomatic;
    if (argument == "--script" && i + 1 < argc) {
      scriptPath = argv[++i];
      chosen = FrontendChoice::kScript;
    } else if (argument == "--script") {
      std::cerr << "lexomar: --script needs a file (- reads standard input)\n";
      return kExitBadScript;
    } else if (argument == "--browser-channel" && i + 1 < argc) {
      channelText = argv[++i];
      chosen = FrontendChoice::kBrowser;
    } else if (argument == "--fallback-folder" && i + 1 < argc) {
      // Where the server's run keeps a scores file it cannot save at its end.
      fallbackFolder = argv[++i];
      continue;
    } else if (argument == "--window") {
      chosen = FrontendChoice::kWindow;
    } else if (argument == "--terminal") {
      chosen = FrontendChoice::kTerminal;
    } else {
      // Quoted with its control bytes escaped and cut short, so that a stray escape sequence
      // cannot change the terminal and the message stays on one line.
      std::cerr << "lexomar: unknown option " << QuotedForMessage(argument)
                << " (see lexomar --help)\n";
      return kExitBadScript;
    }
    if (choice != FrontendChoice::kAutomatic && choice != chosen) {
      std::cerr << "lexomar: choose one of --window, --terminal and --script (see lexomar "
                   "--help)\n";
      return kExitBadScript;
    }
    choice = chosen;
  }
  if (programOptions.prepare) {
    if (const std::optional<int> status = programOptions.prepare()) return *status;
  }
  switch (choice) {
    case FrontendChoice::kScript:
      return RunScript(scriptPath, program);
    case FrontendChoice::kWindow: {
      bool opened = false;
      return RunInWindow(program, true, opened);
    }
    case FrontendChoice::kTerminal:
      return RunInTerminal(program);
    case FrontendChoice::kBrowser:
      return RunInBrowser(channelText, fallbackFolder, program);
    case FrontendChoice::kAutomatic:
      break;
  }
  return RunChosen(program);
}

}  // namespace lexomar
