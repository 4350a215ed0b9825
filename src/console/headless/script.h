// SPDX-License-Identifier: GPL-3.0-or-later
// A key script for a headless run: one command a line; blank lines and lines beginning with #
// are skipped.
//   key NAME         one key press: a printable character, or Enter, Esc, Backspace, Left,
//                    Space, Tab, F1 to F10
//   type TEXT        one key press for each character of the rest of the line (blanks kept)
//   wait N           N counts pass before the next command
//   await TEXT       the next command waits until TEXT stands on some row of the screen
//   await @R,C TEXT  ... until it stands at row R from column C
//   show             the text screen on standard output, then "-- counts N bells B"
//   png FILE         the screen as a PNG
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/frontend.h"
#include "console/key.h"

namespace lexomar {

struct ScriptCommand {
  enum class Type { kKeys, kWait, kAwait, kShow, kPng };
  Type type = Type::kShow;
  int lineNumber = 0;
  std::vector<Key> keys;  // kKeys
  Counts counts = 0;      // kWait
  std::string text;       // kAwait: the awaited text, as code page 437 bytes; kPng: the file
  int row = 0;            // kAwait at a place: row and column; 0 for anywhere
  int column = 0;
};

struct ScriptError {
  int lineNumber = 0;
  std::string message;
};

using Script = std::vector<ScriptCommand>;

// Blanks before a command are skipped, and so is a UTF-8 byte order mark at the start.
std::variant<Script, ScriptError> ParseScript(std::string_view text);

}  // namespace lexomar
