// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor a line input shows: where the front-end is told it stands after the prompt, after
// each key, across a wrap and a scroll, and that it is hidden when the typing ends in any way.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_exit.h"
#include "console/headless/headless_frontend.h"
#include "support/test_console.h"

namespace lexomar {
namespace {

// A headless front-end that notes each change of the cursor ("R,C" or "off"), and turns a
// scripted F9 into a closed window.
class CursorNotingFrontend : public HeadlessFrontend {
 public:
  CursorNotingFrontend(const ScreenStore& store, const std::string& script, std::ostream& out)
      : HeadlessFrontend(store, test::ParseOrDie(script), out, out) {}

  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    auto event = HeadlessFrontend::waitEvent(deadline, kind);
    if (event && event->key == keys::FunctionKey(9)) event->type = FrontendEvent::Type::kQuit;
    return event;
  }
  void cursorAt(int row, int column) override {
    note(std::to_string(row) + "," + std::to_string(column));
  }
  void cursorOff() override { note("off"); }

  std::vector<std::string> changes;

 private:
  void note(const std::string& change) {
    const bool same = changes.empty() ? change == "off" : changes.back() == change;
    if (!same) changes.push_back(change);
  }
};

struct CursorRun {
  std::vector<std::string> changes;
  bool quit = false;
};

CursorRun TypeAt(int row, int column, const std::string& prompt, const std::string& script) {
  std::ostringstream out;
  ScreenStore store;
  CursorNotingFrontend frontend(store, script + "\nwait 10\n", out);
  Console console(store, frontend);
  CursorRun run;
  try {
    console.locate(row, column);
    console.lineInput(prompt);
  } catch (const ConsoleExit& exit) {
    run.quit = exit.status == 0;  // a quit ends the run as the program's own end does
  }
  run.changes = frontend.changes;
  return run;
}

TEST(TypingCursor, FollowsTheTypingAndGoesOffAtTheEnd) {
  const CursorRun run = TypeAt(5, 10, "NAME", "type AB\nkey Backspace\nkey F1\nkey Esc\nkey Enter");
  const std::vector<std::string> expected = {"5,16", "5,17", "5,18", "5,17", "5,16", "off"};
  EXPECT_EQ(run.changes, expected);
}

// Where the cursor stands after the keys, just before the typing ends.
TEST(TypingCursor, StandsWhereTheNextCharacterGoes) {
  struct Case {
    const char* name = "";
    int row = 1;
    std::string prompt;
    std::string keys;
    std::string last;  // the last position before "off"
  };
  const std::vector<Case> cases = {
      {"promptAtTheEndOfARow", 1, std::string(36, 'P'), "", "1,39"},
      {"rowFilledGoesToTheNextRow", 1, "", "type " + std::string(38, 'W'), "2,1"},
      {"onTheNextRow", 1, "", "type " + std::string(40, 'W'), "2,3"},
      {"backAcrossTheWrap", 1, "", "type " + std::string(39, 'W') + "\nkey Left\nkey Left", "1,40"},
      {"lastRowFilledStaysOnItsLastCell", 24, "", "type " + std::string(38, 'W'), "24,40"},
      {"lastRowScrolled", 24, "", "type " + std::string(39, 'W'), "24,2"},
      {"limitReached", 1, "", "type " + std::string(300, 'L'), "7,18"},
  };
  for (const Case& c : cases) {
    const CursorRun run = TypeAt(c.row, 1, c.prompt, c.keys + "\nkey Enter");
    ASSERT_GE(run.changes.size(), 2u) << c.name;
    EXPECT_EQ(run.changes.back(), "off") << c.name;
    EXPECT_EQ(run.changes[run.changes.size() - 2], c.last) << c.name;
  }
}

TEST(TypingCursor, GoesOffWhenTheWindowClosesWhileTyping) {
  const CursorRun run = TypeAt(3, 1, "", "type AB\nkey F9");
  EXPECT_TRUE(run.quit);
  const std::vector<std::string> expected = {"3,3", "3,4", "3,5", "off"};
  EXPECT_EQ(run.changes, expected);
}

}  // namespace
}  // namespace lexomar
