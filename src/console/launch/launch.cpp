// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/launch/launch.h"

#include <fcntl.h>
#include <unistd.h>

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

namespace lexomar {

namespace {
constexpr int kExitBadScript = 2;

constexpr int kExitNoFrontend = 1;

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
int RunInBrowser(int channel, const std::string& fallbackFolder, const ConsoleProgram& program) {
  if (channel < 0 || fcntl(channel, F_SETFD, FD_CLOEXEC) != 0) {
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

int RunConsoleProgram(const LaunchChoice& choice, const ConsoleProgram& program,
                      const std::function<std::optional<int>()>& prepare) {
  // Under a file-size limit a write past it then fails, and the save reports it, instead of the
  // signal ending the program half way through the scores file; likewise a closed pipe.
  IgnoreRunSignals();
  if (prepare) {
    if (const std::optional<int> status = prepare()) return *status;
  }
  switch (choice.frontend) {
    case FrontendChoice::kScript:
      return RunScript(choice.scriptPath, program);
    case FrontendChoice::kWindow: {
      bool opened = false;
      return RunInWindow(program, true, opened);
    }
    case FrontendChoice::kTerminal:
      return RunInTerminal(program);
    case FrontendChoice::kBrowser:
      return RunInBrowser(choice.browserChannel, choice.fallbackFolder, program);
    case FrontendChoice::kAutomatic:
      break;
  }
  return RunChosen(program);
}

}  // namespace lexomar
