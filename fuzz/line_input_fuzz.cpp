// SPDX-License-Identifier: GPL-3.0-or-later
// Line input under any keys, with the cursor anywhere on the screen: every line comes back with
// at most 255 characters, holding exactly what was typed since the last Enter less what was
// erased, and the text and number fields of it never fail. F10 may be trapped, and bound to a
// handler: its presses never reach a line, and a line typed while it was pressed is finished
// and then given up for the handler, which goes on reading lines.
//
// The input, from its front: the prompt, then the keys; from its end: the cursor's row, its
// column, a byte of choices and the prompt's length. A key byte is the character of its code, so
// Backspace (8), Tab (9), Enter (13) and Esc (27) come as themselves; 0xFF takes the next byte as
// the scan code of a special key, and 0xF0 to 0xF4 stand for the special keys most worth having
// (none of them is a character that can be typed).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_exit.h"
#include "console/cp437.h"
#include "console/headless/headless_frontend.h"
#include "console/line_fields.h"

namespace lexomar {
namespace {

constexpr std::uint8_t kScanPrefix = 0xFF;
constexpr std::uint8_t kScanRight = 77;
constexpr std::uint8_t kScanDelete = 83;
constexpr std::size_t kPromptMaxBytes = 50;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "line input fault: %s %s\n", what, detail.c_str());
  std::abort();
}

std::vector<Key> KeysOf(const std::vector<std::uint8_t>& bytes) {
  std::vector<Key> keys;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    switch (bytes[at]) {
      case kScanPrefix:
        if (++at < bytes.size()) keys.push_back(Key::Special(bytes[at]));
        break;
      case 0xF0:
        keys.push_back(keys::Left);
        break;
      case 0xF1:
        keys.push_back(keys::F10);
        break;
      case 0xF2:
        keys.push_back(keys::FunctionKey(1));
        break;
      case 0xF3:
        keys.push_back(Key::Special(kScanRight));
        break;
      case 0xF4:
        keys.push_back(Key::Special(kScanDelete));
        break;
      default:
        keys.push_back(Key::Character(bytes[at]));
    }
  }
  return keys;
}

// What a keyboard user expects the lines to be: the lines that come back, in order.
std::vector<std::string> ExpectedLines(const std::vector<Key>& keys, bool trapped, bool bound) {
  std::vector<std::string> lines;
  std::string line;
  bool live = trapped && bound;
  bool noted = false;
  for (const Key& key : keys) {
    if (trapped && key == keys::F10) {
      if (live) noted = true;
      continue;
    }
    if (key == keys::Enter) {
      if (noted) {
        live = false;  // held off from now on: the handler never returns
        noted = false;
      } else {
        lines.push_back(line);
      }
      line.clear();
    } else if (key == keys::Backspace || key == keys::Left) {
      if (!line.empty()) line.pop_back();
    } else if (key == keys::Esc) {
      line.clear();
    } else if (!key.isSpecial() && (IsPrintableCp437(key.code) || key.code == keys::kTab)) {
      if (line.size() < kLineInputMaxCharacters) line += static_cast<char>(key.code);
    }
  }
  return lines;
}

void CheckFields(const std::string& line) {
  const std::string text = TextField(line);
  if (text.size() > line.size() || line.find(text) == std::string::npos) {
    Fail("the text field is not a part of the line:", line);
  }
  if (!std::isfinite(NumberField(line))) Fail("the number field is not finite:", line);
}

void CheckCursor(const Console& console) {
  const int row = console.cursor().row();
  const int column = console.cursor().column();
  if (row < 1 || row > kTextWindowLastRow || column != 1) {
    Fail("the cursor is not at the start of a text window row after the line end",
         std::to_string(row) + "," + std::to_string(column));
  }
}

}  // namespace
}  // namespace lexomar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lexomar;
  FuzzedDataProvider data(bytes, size);
  const int row = data.ConsumeIntegralInRange<int>(1, kTextRows);
  const int column = data.ConsumeIntegralInRange<int>(1, kTextColumns);
  const auto choices = data.ConsumeIntegral<std::uint8_t>();
  const bool trapped = (choices & 1) != 0;
  const bool bound = (choices & 2) != 0;
  const std::string prompt =
      data.ConsumeBytesAsString(data.ConsumeIntegralInRange<std::size_t>(0, kPromptMaxBytes));
  const std::vector<Key> keys = KeysOf(data.ConsumeRemainingBytes<std::uint8_t>());

  ScriptCommand typing;
  typing.type = ScriptCommand::Type::kKeys;
  typing.lineNumber = 1;
  typing.keys = keys;
  std::ostringstream out;
  std::ostringstream err;
  ScreenStore store;
  HeadlessFrontend frontend(store, Script{typing}, out, err);
  Console console(store, frontend);

  std::vector<std::string> lines;
  bool handlerEntered = false;
  const auto readLines = [&] {
    for (;;) {
      std::string line = console.lineInput(prompt);
      if (line.size() > kLineInputMaxCharacters) Fail("a line longer than 255 characters");
      CheckCursor(console);
      CheckFields(line);
      lines.push_back(std::move(line));
    }
  };
  int status = -1;
  try {
    console.reset();
    console.setScreenMode();
    const std::function<void()> handler = [&] {
      if (handlerEntered) Fail("the handler was entered twice");
      handlerEntered = true;
      readLines();
    };
    console.locate(row, column);
    // A trap without a binding takes F10 away from the typing and never acts on it.
    if (trapped) {
      console.runUnderHotKey(keys::F10, bound ? handler : nullptr, readLines);
    } else {
      readLines();
    }
  } catch (const ConsoleExit& exit) {
    status = exit.status;
  }
  if (status != kExitScriptOver) Fail("the run did not end on the script's end");

  const std::vector<std::string> expected = ExpectedLines(keys, trapped, bound);
  if (lines != expected) {
    Fail("the lines are not what was typed", std::to_string(lines.size()) + " lines came back, " +
                                                 std::to_string(expected.size()) + " expected");
  }
  bool pressed = false;
  bool finishedAfterPress = false;
  for (const Key& key : keys) {
    if (key == keys::F10) pressed = true;
    if (pressed && key == keys::Enter) finishedAfterPress = true;
  }
  if (handlerEntered != (trapped && bound && finishedAfterPress)) {
    Fail("the handler was entered when it should not be, or not when it should");
  }
  return 0;
}
