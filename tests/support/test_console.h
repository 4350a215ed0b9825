// SPDX-License-Identifier: GPL-3.0-or-later
// A console on the headless front-end for unit tests: the screens and the console layer are
// driven by a key script and read back through the screen store.
#pragma once

#include <sstream>
#include <string>
#include <variant>

#include "console/console.h"
#include "console/console_exit.h"
#include "console/headless/headless_frontend.h"
#include "console/headless/script.h"

namespace lexomar::test {

inline Script ParseOrDie(const std::string& text) {
  auto parsed = ParseScript(text);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    throw std::runtime_error("bad test script line " + std::to_string(error->lineNumber) + ": " +
                             error->message);
  }
  return std::get<Script>(std::move(parsed));
}

struct TestConsole {
  explicit TestConsole(const std::string& script = {})
      : frontend(store, ParseOrDie(script), out, err), console(store, frontend) {}

  // Runs `body`; returns the exit status that ended it (kExitScriptOver when the script ran out
  // while the body waited for a key), or -1 if the body returned by itself.
  template <typename Body>
  int run(Body&& body) {
    try {
      body(console);
      return -1;
    } catch (const ConsoleExit& exit) {
      return exit.status;
    }
  }

  std::string row(int number) const { return store.rowText(number); }

  std::ostringstream out;
  std::ostringstream err;
  ScreenStore store;
  HeadlessFrontend frontend;
  Console console;
};

}  // namespace lexomar::test
