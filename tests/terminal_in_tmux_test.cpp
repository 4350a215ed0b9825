// SPDX-License-Identifier: GPL-3.0-or-later
// The built lexomar --terminal in a detached tmux session of the test's own, typed at with
// send-keys and read with capture-pane.
#if LEXOMAR_HAVE_TERMINAL
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/script_run.h"
#include "support/tmux_session.h"

namespace lexomar {
namespace {
// ---- The program in tmux ----

// The shell script around lexomar --terminal (or `options`): a line before it, then the exit
// status and the terminal's state after it. The shell lives on after a Ctrl+C, to report how
// the program ended.
std::string ScriptAround(const std::string& options, const std::string& locale = "C.UTF-8") {
  std::string script = "export LANG=" + locale + " LC_ALL=" + locale + "\ntrap : INT\n";
  script += "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER\n";
  script += "echo BEFORE THE DRILL\n";
  script += "before=$(stty -g)\n";
  script += "sh -c 'echo $$ > lexomar.pid; exec \"$0\" " + options + "' " +
            test::ShellQuoted(LEXOMAR_BINARY) + "\n";
  script += "echo \"STATUS $?\"\n";
  script += "if [ \"$(stty -g)\" = \"$before\" ]; then echo TERMINAL AS FOUND; ";
  script += "else echo TERMINAL CHANGED; fi\n";
  script += "sleep 600\n";
  return script;
}

// lexomar in a tmux server of the test's own, in a session with no display to open a window
// on. One folder holds the script, the server's socket and whatever the drill writes.
class LexomarInTmux : public test::TmuxSession {
 public:
  explicit LexomarInTmux(const std::string& name, const std::string& options = "--terminal",
                         const std::string& locale = "C.UTF-8")
      : TmuxSession(test::FreshFolder(name), ScriptAround(options, locale)) {}

  void signal(int number) const {
    const pid_t pid = notedPid();
    ASSERT_GT(pid, 0);
    kill(pid, number);
  }
};

class TerminalInTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::TmuxExists()) GTEST_SKIP() << "tmux is not installed";
  }
};

std::string TrimmedRight(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_F(TerminalInTmuxTest, ShowsTheTextGridAndTheDrawnFrameInTheMiddleOfTheTerminal) {
  const LexomarInTmux drill("terminal-screens");
  // The notice stands at row 11, column 1 of the grid.
  ASSERT_TRUE(drill.waitForRow(11, 1, "CAPS LOCK ON, THEN PRESS ANY KEY.")) << drill.dump();
  drill.keys("x");
  ASSERT_TRUE(drill.waitForRow(21, 2, "PRESS S TO START THE LESSON")) << drill.dump();
  // The title's frame runs along pixel rows 20 and 60 and pixel columns 60 and 260: the lower
  // halves of text rows 3 and 8 and the right halves of text columns 8 and 33.
  EXPECT_EQ(drill.screenRow(3, 8), "\u2597" + Repeated("\u2584", 25)) << drill.dump();
  for (int row = 4; row <= 7; ++row) {
    EXPECT_EQ(drill.screenRow(row, 8).rfind("\u2590", 0), 0u) << "row " << row;
  }
  EXPECT_EQ(drill.screenRow(5, 8), "\u2590  LEXOMAR               \u2590");
  EXPECT_EQ(drill.screenRow(8, 8), "\u2590" + Repeated("\u2584", 24) + "\u259F");
}

TEST_F(TerminalInTmuxTest, LineInputTakesTheEditingKeysAndTheNordicLetters) {
  const LexomarInTmux drill("terminal-editing");
  ASSERT_TRUE(drill.waitForText("CAPS LOCK ON")) << drill.dump();
  drill.keys("x");
  ASSERT_TRUE(drill.waitForText("PRESS S TO START")) << drill.dump();
  drill.keys("S");
  ASSERT_TRUE(drill.waitForRow(12, 1, "FOR EXAMPLE: KOLPEN.03")) << drill.dump();
  struct Step {
    const char* keys;
    const char* shown;  // row 13 from column 1, blanks at its end left out
  };
  const std::vector<Step> steps = {
      {"A B C X", "? ABCX"},
      {"BSpace", "? ABC"},
      {"\xC3\xA4 D",
       "? ABC\xC3\xA4"
       "D"},
      {"Left", "? ABC\xC3\xA4"},
      {"Escape", "?"},  // Esc alone empties the entry and is not F10
      {"K O L", "? KOL"},
  };
  for (const Step& step : steps) {
    drill.keys(step.keys);
    EXPECT_TRUE(drill.waitUntil([&] { return TrimmedRight(drill.screenRow(13)) == step.shown; }))
        << step.keys << "\n"
        << drill.dump();
  }
  drill.keys("Enter");
  EXPECT_TRUE(drill.waitForText("WRITE YOUR CLASS SECTION, PLEASE")) << drill.dump();
}

TEST_F(TerminalInTmuxTest, F10AndEscThenZeroStopTheLessonAndTheEndGivesTheTerminalBack) {
  struct Case {
    const char* stopKeys;
    const char* menuChoice;
    const char* ending;  // what the pane shows once the program has ended
  };
  const std::vector<Case> cases = {
      {"F10", "1", "STATUS 0"},  // back to the operating system
      // The program menu is not installed here: the error report ends the program.
      {"Escape 0", "2", "STATUS 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopKeys);
    const LexomarInTmux drill("terminal-f10");
    ASSERT_TRUE(drill.waitForText("CAPS LOCK ON")) << drill.dump();
    drill.keys("x");
    ASSERT_TRUE(drill.waitForText("PRESS S TO START")) << drill.dump();
    drill.keys(c.stopKeys);
    ASSERT_TRUE(drill.waitForText("STOPPED AT QUESTION")) << drill.dump();
    ASSERT_TRUE(drill.waitForText("YOUR CHOICE")) << drill.dump();
    drill.keys(std::string(c.menuChoice) + " Enter");
    ASSERT_TRUE(drill.waitForText(c.ending)) << drill.dump();
    EXPECT_TRUE(drill.waitForText("TERMINAL AS FOUND")) << drill.dump();
    EXPECT_TRUE(drill.waitForText("BEFORE THE DRILL")) << drill.dump();  // the screen as it was
    if (std::string(c.ending) == "STATUS 1") {
      EXPECT_TRUE(drill.waitForText("lexomar: ")) << drill.dump();  // the report can be read
    }
  }
}

TEST_F(TerminalInTmuxTest, AStopSignalEndsTheProgramAndGivesTheTerminalBack) {
  for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(number);
    const LexomarInTmux drill("terminal-signal");
    ASSERT_TRUE(drill.waitForText("CAPS LOCK ON")) << drill.dump();
    if (number == SIGINT) {
      drill.keys("C-c");  // the terminal sends it
    } else {
      drill.signal(number);
    }
    ASSERT_TRUE(drill.waitForText("STATUS 0")) << drill.dump();
    EXPECT_TRUE(drill.waitForText("TERMINAL AS FOUND")) << drill.dump();
    EXPECT_TRUE(drill.waitForText("BEFORE THE DRILL")) << drill.dump();
  }
}

TEST_F(TerminalInTmuxTest, WithNoOptionsAndNoDisplayTheDrillRunsInTheTerminal) {
  const LexomarInTmux drill("terminal-chosen", "");
  EXPECT_TRUE(drill.waitForRow(11, 1, "CAPS LOCK ON, THEN PRESS ANY KEY.")) << drill.dump();
}

TEST(FrontendChoiceTest, WithNoDisplayAndNoTerminalTheErrorNamesTheScriptOption) {
  struct Case {
    const char* options;
    const char* mentions;
  };
  for (const Case& c : std::vector<Case>{{"", "--script"}, {"--terminal", "terminal"}}) {
    const std::string output = test::ShellOutput(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " +
        test::ShellQuoted(LEXOMAR_BINARY) + " " + c.options + " < /dev/null 2>&1; echo $?");
    const auto firstEnd = output.find('\n');
    ASSERT_NE(firstEnd, std::string::npos) << output;
    EXPECT_EQ(output.substr(firstEnd + 1), "1\n") << "one line, then the status 1: " << output;
    EXPECT_EQ(output.rfind("lexomar: ", 0), 0u) << output;
    EXPECT_NE(output.substr(0, firstEnd).find(c.mentions), std::string::npos) << output;
  }
}

TEST_F(TerminalInTmuxTest, ATooSmallTerminalAsksToBeEnlargedAndHoldsTheProgram) {
  const LexomarInTmux drill("terminal-small");
  ASSERT_TRUE(drill.waitForText("CAPS LOCK ON")) << drill.dump();
  drill.tmux("resize-window -t drill -x 30 -y 30");
  ASSERT_TRUE(drill.waitUntil([&] {
    return drill.lines().at(0).rfind("Enlarge to 40 x 25", 0) == 0;
  })) << drill.dump();
  EXPECT_EQ(drill.dump().find("CAPS LOCK"), std::string::npos) << drill.dump();
  drill.tmux("resize-window -t drill -x 60 -y 24");
  ASSERT_TRUE(drill.waitUntil([&] {
    return drill.lines().at(0).rfind("Please enlarge the terminal to 40 x 25.", 0) == 0;
  })) << drill.dump();
  drill.keys("x");  // nobody can see what it would do: it is dropped
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  drill.tmux("resize-window -t drill -x 40 -y 25");
  // Exactly the grid's size: the grid fills the terminal, and the program still waits at the
  // notice.
  ASSERT_TRUE(drill.waitUntil([&] {
    const auto lines = drill.lines();
    return lines.size() > 10 && lines[10].rfind("CAPS LOCK ON, THEN PRESS ANY KEY.", 0) == 0;
  })) << drill.dump();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(drill.dump().find("CAPS LOCK ON"), std::string::npos) << drill.dump();
  drill.keys("x");
  EXPECT_TRUE(drill.waitForText("PRESS S TO START")) << drill.dump();
}

TEST_F(TerminalInTmuxTest, TheBellIsTheTerminalsBell) {
  const LexomarInTmux drill("terminal-bell");
  ASSERT_TRUE(drill.waitForText("CAPS LOCK ON")) << drill.dump();
  drill.keys("x");
  ASSERT_TRUE(drill.waitForText("PRESS S TO START")) << drill.dump();
  drill.keys("S");
  ASSERT_TRUE(drill.waitForText("WRITE YOUR LOGIN NAME")) << drill.dump();
  EXPECT_EQ(drill.tmux("display -p -t drill '#{window_bell_flag}'"), "0\n");
  drill.keys("Enter");  // an empty login name: the bell
  EXPECT_TRUE(drill.waitUntil(
      [&] { return drill.tmux("display -p -t drill '#{window_bell_flag}'") == "1\n"; }));
}

// Where the cursor is to stand once `typed` shows after the "? " of a line input: on the cell
// after it, on the lowest row that shows it (the pane leaves out the blanks at a row's end).
std::string CursorAfter(const LexomarInTmux& drill, const std::string& typed) {
  for (int row = 25; row >= 1; --row) {
    const std::size_t found = (drill.screenRow(row) + "  ").find("? " + typed);
    if (found != std::string::npos) {
      return std::to_string(row) + "," + std::to_string(found + 2 + typed.size() + 1);
    }
  }
  return "no line input shows " + typed;
}

// The terminal's own cursor stands where the typing goes at every line input, follows the
// editing keys, and is hidden wherever no line is typed.
TEST_F(TerminalInTmuxTest, TheCursorStandsWhereTheTypingGoes) {
  const LexomarInTmux drill("terminal-cursor");
  struct Step {
    const char* keys;     // tmux key names, or literal text after "="
    const char* waitFor;  // text on the screen before the cursor is looked at
    const char* typed;    // what the line input shows after its "? ", or null: no cursor
  };
  const std::vector<Step> steps = {
      {"", "CAPS LOCK ON", nullptr},
      {"x", "PRESS S TO START", nullptr},
      {"S", "WRITE YOUR LOGIN NAME", ""},
      {"=KOLPEN.03", "? KOLPEN.03", "KOLPEN.03"},
      {"BSpace", "WRITE YOUR LOGIN NAME", "KOLPEN.0"},
      {"Escape", "WRITE YOUR LOGIN NAME", ""},
      {"=KOLPEN.03", "? KOLPEN.03", "KOLPEN.03"},
      {"Enter", "WRITE YOUR CLASS SECTION", ""},
      {"=OPB", "? OPB", "OPB"},
      {"Enter", "PRESS C TO CONTINUE", nullptr},
      {"C", "PLEASE CHOOSE YOUR SPEED", ""},
      {"=3", "? 3", "3"},
      {"Enter F10", "YOUR CHOICE", ""},
      {"=9", "YOUR CHOICE: ? 9", "9"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    const std::string keys = step.keys;
    if (keys.rfind('=', 0) == 0) {
      drill.literal(keys.substr(1));
    } else if (!keys.empty()) {
      drill.keys(keys);
    }
    ASSERT_TRUE(drill.waitForText(step.waitFor)) << drill.dump();
    std::string expected = "off";
    EXPECT_TRUE(drill.waitUntil([&] {
      if (step.typed != nullptr) expected = CursorAfter(drill, step.typed);
      return drill.cursorPlace() == expected;
    })) << "the cursor stands at "
        << drill.cursorPlace() << ", not " << expected << "\n"
        << drill.dump();
  }
}

// A byte that the locale cannot decode (Latin-1 from a UTF-8 terminal, anything above 127 in
// the C locale) is dropped on its own: the keys typed with it still come, Enter too.
TEST_F(TerminalInTmuxTest, UndecodableBytesAreDroppedAndTheOtherKeysCome) {
  struct Case {
    const char* locale;
    const char* bytes;  // for send-keys -H
    const char* shown;  // row 13 from column 1, blanks at its end left out
  };
  const std::vector<Case> cases = {
      {"C.UTF-8", "c4 41 42 43", "? ABC"},        // a Latin-1 letter before ABC
      {"C.UTF-8", "41 ff 42 e2 82 43", "? ABC"},  // a stray byte, a cut-off character
      {"C.UTF-8", "41 c3 84 42",
       "? A\xC3\x84"
       "B"},  // a whole character is still taken
      {"C", "c4 41 e4 42 43", "? ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + ": " + c.bytes);
    const LexomarInTmux drill("terminal-bytes", "--terminal", c.locale);
    ASSERT_TRUE(drill.waitForText("CAPS LOCK ON")) << drill.dump();
    drill.keys("x");
    ASSERT_TRUE(drill.waitForText("PRESS S TO START")) << drill.dump();
    drill.keys("S");
    ASSERT_TRUE(drill.waitForText("WRITE YOUR LOGIN NAME")) << drill.dump();
    drill.tmux(std::string("send-keys -t drill -H ") + c.bytes);
    EXPECT_TRUE(drill.waitUntil([&] { return TrimmedRight(drill.screenRow(13)) == c.shown; }))
        << drill.dump();
    drill.tmux("send-keys -t drill -H 0d");
    EXPECT_TRUE(drill.waitForText("WRITE YOUR CLASS SECTION")) << drill.dump();
  }
}

// A terminal the drill cannot use is refused in one line of at most 80 columns that says why,
// before anything is shown: a terminal type without cursor addressing (which would get every
// screen run together on one row) like an unknown one, and an output that is no terminal
// without blaming the input.
TEST_F(TerminalInTmuxTest, ATerminalItCannotUseIsRefusedInOneLine) {
  struct Case {
    std::string run;  // what stands around the lexomar --terminal of the shell line
    std::string report;
  };
  const std::string refused = "lexomar: cannot run in the terminal: ";
  const std::vector<Case> cases = {
      {"TERM=dumb @", refused + "cannot use the terminal type dumb"},
      {"TERM=no-such-term @", refused + "cannot use the terminal type no-such-term"},
      {"@ > output.txt", refused + "standard output is not a terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    std::string command = c.run;
    command.replace(command.find('@'), 1, test::ShellQuoted(LEXOMAR_BINARY) + " --terminal");
    const test::TmuxSession drill(
        test::FreshFolder("terminal-refused"),
        command + " 2> error.txt\necho \"STATUS $?\"\ncat error.txt\nsleep 600\n");
    ASSERT_TRUE(drill.waitForText("STATUS")) << drill.dump();
    const auto lines = drill.lines();
    ASSERT_GE(lines.size(), 3u) << drill.dump();
    EXPECT_EQ(lines[0], "STATUS 1") << drill.dump();
    EXPECT_EQ(TrimmedRight(lines[1]), c.report) << drill.dump();
    EXPECT_LE(c.report.size(), 80u);
    EXPECT_EQ(TrimmedRight(lines[2]), "") << "one line only\n" << drill.dump();
  }
}

// Every resize paints the whole terminal anew: nothing of the picture before it stays, neither
// around the screen nor around the request to enlarge the terminal.
TEST_F(TerminalInTmuxTest, EveryResizeRepaintsTheWholeTerminal) {
  const LexomarInTmux drill("terminal-resize");
  ASSERT_TRUE(drill.waitForText("CAPS LOCK ON")) << drill.dump();
  drill.keys("x");
  ASSERT_TRUE(drill.waitForRow(21, 2, "PRESS S TO START THE LESSON")) << drill.dump();
  const auto titleAt80x30 = drill.lines();
  struct Size {
    int width;
    int height;
  };
  // Narrower and shorter, too small, wider, and back: the screen stands elsewhere each time.
  for (const Size size : {Size{52, 27}, Size{30, 20}, Size{50, 24}, Size{100, 34}, Size{80, 30}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    drill.tmux("resize-window -t drill -x " + std::to_string(size.width) + " -y " +
               std::to_string(size.height));
    const bool tooSmall = size.width < 40 || size.height < 25;
    const std::string request =
        size.width >= 39 ? "Please enlarge the terminal to 40 x 25." : "Enlarge to 40 x 25";
    ASSERT_TRUE(drill.waitUntil([&] {
      const auto lines = drill.lines();
      if (static_cast<int>(lines.size()) != size.height) return false;
      if (tooSmall) {
        if (TrimmedRight(lines[0]) != request) return false;
        for (std::size_t i = 1; i < lines.size(); ++i) {
          if (!TrimmedRight(lines[i]).empty()) return false;
        }
        return true;
      }
      const int top = (size.height - 25) / 2;
      for (int i = 0; i < size.height; ++i) {
        if ((i < top || i >= top + 25) && !TrimmedRight(lines[i]).empty()) return false;
      }
      return lines[top + 20].find("PRESS S TO START THE LESSON") != std::string::npos;
    })) << drill.dump();
  }
  EXPECT_TRUE(drill.waitUntil([&] { return drill.lines() == titleAt80x30; })) << drill.dump();
}

}  // namespace
}  // namespace lexomar
#endif  // LEXOMAR_HAVE_TERMINAL
