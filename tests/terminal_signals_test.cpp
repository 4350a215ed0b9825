// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front-end told to stop by SIGTERM, SIGHUP, SIGINT or any other signal that would
// end it, at every stage of a run, in a detached tmux session: the program ends at once with status
// 0, the terminal is given back as it was found (its settings, the screen it had before), and the
// scores file is written, whole, once the lesson has begun, and never before.
#if LEXOMAR_HAVE_TERMINAL
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/script_run.h"
#include "support/tmux_session.h"

namespace lexomar::test {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// From the signal to the drill's end: it does not finish a pause or a wait first (the sentence
// step's pauses alone last 3.6 seconds), with room for a sanitized drill on a loaded machine.
constexpr auto kPromptExit = std::chrono::milliseconds(2500);

const std::string kScoresFile = "BKOLPEN.VK1";

// The shell script around lexomar --terminal: it notes the terminal's settings before and
// after in the control folder, and the exit status, and lives on to show them. The drill runs
// in `folder`.
std::string ScriptAround(const fs::path& controlFolder, const fs::path& folder) {
  const std::string control = ShellQuoted(controlFolder.string());
  std::string script = "export LANG=C.UTF-8\ntrap : INT\n";
  script += "cd " + ShellQuoted(folder.string()) + "\n";
  script += "echo BEFORE THE DRILL\n";
  script += "stty -a > " + control + "/stty-before\n";
  script += "sh -c 'echo $$ > \"$1\"/lexomar.pid; exec \"$0\" --terminal' " +
            ShellQuoted(LEXOMAR_BINARY) + " " + control + "\n";
  script += "echo \"STATUS $?\"\n";
  script += "stty -a > " + control + "/stty-after\n";
  script += "echo AFTER THE DRILL\nsleep 600\n";
  return script;
}

// lexomar --terminal in a tmux server of its own. The drill's current folder holds nothing but
// what the drill writes; the script, the socket and the notes are in a control folder beside it.
class DrillInTmux : public TmuxSession {
 public:
  explicit DrillInTmux(const std::string& name)
      : DrillInTmux(FreshFolder(name + "-control"), FreshFolder(name + "-run")) {}

  bool signal(int number) const { return notedPid() > 0 && ::kill(notedPid(), number) == 0; }

  const fs::path& folder() const { return folder_; }
  std::string control(const std::string& name) const { return FileBytes(controlFolder() / name); }

 private:
  DrillInTmux(const fs::path& controlPath, const fs::path& runPath)
      : TmuxSession(controlPath, ScriptAround(controlPath, runPath)), folder_(runPath) {}

  fs::path folder_;
};

// ---- The stages ----

// Stops the marker on `place` (1 to 4) of the screen that stands, until `next` shows. A key that
// comes too late chooses the next place and is wrong; the marker then comes round again.
bool ChooseAt(const DrillInTmux& drill, int place, const std::string& next) {
  const int column = 10 * (place - 1) + 2;
  for (int tries = 0; tries < 5; ++tries) {
    if (!drill.waitUntil([&] { return drill.screenRow(19, column).rfind("XXXXX", 0) == 0; })) {
      return false;
    }
    drill.keys("Space");
    bool wrong = false;
    if (!drill.waitUntil([&] {
          wrong = drill.screenRow(15, 10).rfind("WRONG", 0) == 0;
          return wrong || drill.shows(next);
        })) {
      return false;
    }
    if (!wrong) return true;
    // The wrong try's flashes and the screen built again.
    if (!drill.waitUntil([&] { return drill.screenRow(15, 10).rfind("WRONG", 0) != 0; })) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  }
  return false;
}

bool Send(const DrillInTmux& drill, const std::string& keys, const std::string& next) {
  drill.keys(keys);
  return drill.waitForText(next);
}

bool Type(const DrillInTmux& drill, const std::string& text, const std::string& next) {
  drill.literal(text);
  return Send(drill, "Enter", next);
}

struct Stage {
  const char* name;
  std::function<bool(const DrillInTmux&)> reach;  // from the start of the program
  bool lessonBegun = false;
  bool savedAlready = false;  // the stop has written the file: the test takes it away
};

bool ToCapsLockNotice(const DrillInTmux& drill) {
  return drill.waitForText("CAPS LOCK ON");
}
bool ToTitle(const DrillInTmux& drill) {
  return ToCapsLockNotice(drill) && Send(drill, "x", "PRESS S TO START");
}
bool ToLogin(const DrillInTmux& drill) {
  return ToTitle(drill) && Send(drill, "S", "WRITE YOUR LOGIN NAME");
}
bool ToSpeed(const DrillInTmux& drill) {
  return ToLogin(drill) && Type(drill, "KOLPEN.03", "WRITE YOUR CLASS SECTION") &&
         Type(drill, "OPB", "PRESS C TO CONTINUE") && Send(drill, "C", "PLEASE CHOOSE YOUR SPEED");
}
bool ToSpelling(const DrillInTmux& drill) {
  return ToSpeed(drill) && Type(drill, "3", "PRESS ANY KEY TO CHOOSE THE RIGHT PLURAL");
}
// MUSEUM: its plural is spelled with S (place 2) and its ending sounds like Z (place 2).
bool ToPronunciation(const DrillInTmux& drill) {
  return ToSpelling(drill) && ChooseAt(drill, 2, "PRONUNCIATION");
}
bool ToSentence(const DrillInTmux& drill) {
  return ToPronunciation(drill) && ChooseAt(drill, 2, "AND COMPLETE THE SENTENCE");
}
bool ToHint(const DrillInTmux& drill) {
  return ToSentence(drill) && Type(drill, "MUSEUMX", "THE CORRECT ANSWER HAS THESE LETTERS");
}
bool ToStopScreen(const DrillInTmux& drill) {
  return ToSpelling(drill) && Send(drill, "F10", "STOPPED AT QUESTION");
}
bool ToTeachersMenu(const DrillInTmux& drill) {
  return ToStopScreen(drill) && drill.waitForText("YOUR CHOICE: ?");
}

const std::vector<Stage> kStages = {
    {"CapsLockNotice", ToCapsLockNotice},
    {"Title", ToTitle},
    {"Login", ToLogin},
    {"Speed", ToSpeed},
    {"SpellingMarker", ToSpelling, true},
    {"Pronunciation", ToPronunciation, true},
    {"SentenceInput", ToSentence, true},
    {"Hint", ToHint, true},
    {"StopScreen", ToStopScreen, true},
    {"TeachersMenu", ToTeachersMenu, true, true},
};

const Stage& StageNamed(const std::string& name) {
  for (const Stage& stage : kStages) {
    if (name == stage.name) return stage;
  }
  throw std::invalid_argument("no stage " + name);
}

// ---- One stop ----

struct Outcome {
  std::string notReached;  // the pane when the stage or the end did not come
  Clock::duration toTheEnd{};
  std::string status;
  std::string settingsBefore;
  std::string settingsAfter;
  std::string alternateScreen;  // tmux's alternate_on after the end: "0" once it is left
  bool earlierScreenBack = false;
  std::set<std::string> files;  // what the drill left in its folder
  std::string scores;
};

// With `ignoredBefore`, that signal comes first, and the drill must live on past it.
Outcome StopWithSignal(const Stage& stage, int number, int ignoredBefore = 0) {
  Outcome outcome;
  const DrillInTmux drill(std::string("terminal-stop-") + stage.name + "-" +
                          std::to_string(number));
  if (!stage.reach(drill)) {
    outcome.notReached = drill.dump();
    return outcome;
  }
  if (stage.savedAlready) fs::remove(drill.folder() / kScoresFile);
  if (ignoredBefore != 0) {
    if (!drill.signal(ignoredBefore)) {
      outcome.notReached = drill.dump();
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  const pid_t pid = drill.notedPid();
  const auto sent = Clock::now();
  // Timed to the drill's own end, not to what tmux shows after it: capturing the pane takes
  // longer than the drill's end on a loaded machine.
  if (!drill.signal(number) || !WaitForProcessEnd(pid, std::chrono::seconds(30))) {
    outcome.notReached = drill.dump();
    return outcome;
  }
  outcome.toTheEnd = Clock::now() - sent;
  if (!drill.waitForText("AFTER THE DRILL")) {
    outcome.notReached = drill.dump();
    return outcome;
  }
  for (const std::string& line : drill.lines()) {
    if (line.rfind("STATUS ", 0) == 0) outcome.status = line;
    if (line == "BEFORE THE DRILL") outcome.earlierScreenBack = true;
  }
  outcome.settingsBefore = drill.control("stty-before");
  outcome.settingsAfter = drill.control("stty-after");
  outcome.alternateScreen = drill.tmux("display -p -t drill '#{alternate_on}'");
  for (const auto& entry : fs::directory_iterator(drill.folder())) {
    outcome.files.insert(entry.path().filename().string());
  }
  outcome.scores = FileBytes(drill.folder() / kScoresFile);
  return outcome;
}

// The settings `stty -a` lists contain `setting` as it stands (not with a "-" before it).
bool HasSetting(const std::string& settings, const std::string& setting) {
  for (std::size_t at = settings.find(setting); at != std::string::npos;
       at = settings.find(setting, at + 1)) {
    const bool starts = at == 0 || settings[at - 1] == ' ' || settings[at - 1] == '\n';
    const std::size_t end = at + setting.size();
    const bool ends = end == settings.size() || settings[end] == ' ' || settings[end] == '\n' ||
                      settings[end] == ';';
    if (starts && ends) return true;
  }
  return false;
}

// The scores file of a stop during noun 1 of KOLPEN.03 in OPB: the summary line, noun 1's log
// line and 99 empty ones, each ending in CR LF.
void ExpectWholeScoresFile(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "bytes after the last line end";
  ASSERT_EQ(lines.size(), 101u) << bytes;
  EXPECT_EQ(lines[0].rfind(kScoresFile + "   ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("KOLPEN.0OPB"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("OVERALL SCORES FOR KOLPEN.0: "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind(" 1. MUSEUM WE ARE GOING TO A -----.  ", 0), 0u) << lines[1];
  for (std::size_t line = 2; line < lines.size(); ++line) EXPECT_EQ(lines[line], "") << line;
}

// The program ended at once and as at its own end, the terminal is as it was before it, and the
// scores file is there, whole, exactly when the lesson had begun.
void ExpectAWellEndedStop(const Stage& stage, const Outcome& outcome) {
  ASSERT_EQ(outcome.notReached, "") << "the stage or the end did not come";
  EXPECT_LT(outcome.toTheEnd, kPromptExit)
      << std::chrono::duration_cast<std::chrono::milliseconds>(outcome.toTheEnd).count() << " ms";
  EXPECT_EQ(outcome.status, "STATUS 0");
  EXPECT_TRUE(outcome.earlierScreenBack) << "the screen before the drill did not come back";
  EXPECT_EQ(outcome.alternateScreen, "0\n");
  EXPECT_TRUE(HasSetting(outcome.settingsBefore, "echo")) << outcome.settingsBefore;
  EXPECT_TRUE(HasSetting(outcome.settingsBefore, "icanon")) << outcome.settingsBefore;
  EXPECT_EQ(outcome.settingsAfter, outcome.settingsBefore);
  if (stage.lessonBegun) {
    EXPECT_EQ(outcome.files, std::set<std::string>{kScoresFile});
    ExpectWholeScoresFile(outcome.scores);
  } else {
    EXPECT_EQ(outcome.files, std::set<std::string>{}) << "written before the lesson began";
  }
}

class TerminalStopSignal : public ::testing::TestWithParam<Stage> {
 protected:
  void SetUp() override {
    if (!TmuxExists()) GTEST_SKIP() << "no tmux";
  }
};

// The three signals at the same stage run side by side, each in a terminal of its own.
TEST_P(TerminalStopSignal, EndsAtOnceGivesTheTerminalBackAndKeepsTheLesson) {
  const Stage& stage = GetParam();
  const std::vector<std::pair<int, const char*>> signals = {
      {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
  std::vector<std::future<Outcome>> running;
  for (const auto& [number, name] : signals) {
    running.push_back(std::async(std::launch::async, StopWithSignal, stage, number, 0));
  }
  for (std::size_t i = 0; i < signals.size(); ++i) {
    SCOPED_TRACE(signals[i].second);
    ExpectAWellEndedStop(stage, running[i].get());
  }
}

INSTANTIATE_TEST_SUITE_P(TerminalSignals, TerminalStopSignal, ::testing::ValuesIn(kStages),
                         test::CaseName());

// Ctrl+\ in the terminal sends SIGQUIT, which a student can type as easily as Ctrl+C.
TEST(TerminalQuitKey, EndsLikeTheOtherStopSignals) {
  if (!TmuxExists()) GTEST_SKIP() << "no tmux";
  const Stage& stage = StageNamed("SpellingMarker");
  ExpectAWellEndedStop(stage, StopWithSignal(stage, SIGQUIT));
}

// Every other signal whose default would end the program ends it as SIGTERM does, each in a
// terminal of its own, side by side; SIGPIPE is ignored, and the drill goes on until SIGTERM.
TEST(TerminalOtherSignals, EndLikeSigtermAndSigpipeIsIgnored) {
  if (!TmuxExists()) GTEST_SKIP() << "no tmux";
  const Stage& stage = StageNamed("SpellingMarker");
  const std::vector<std::pair<int, const char*>> signals = {
      {SIGUSR1, "SIGUSR1"},   {SIGUSR2, "SIGUSR2"},  {SIGALRM, "SIGALRM"}, {SIGVTALRM, "SIGVTALRM"},
      {SIGPROF, "SIGPROF"},   {SIGXCPU, "SIGXCPU"},  {SIGPOLL, "SIGPOLL"}, {SIGPWR, "SIGPWR"},
      {SIGRTMIN, "SIGRTMIN"}, {SIGRTMAX, "SIGRTMAX"}};
  std::vector<std::future<Outcome>> running;
  for (const auto& [number, name] : signals) {
    running.push_back(std::async(std::launch::async, StopWithSignal, stage, number, 0));
  }
  running.push_back(std::async(std::launch::async, StopWithSignal, stage, SIGTERM, SIGPIPE));
  for (std::size_t i = 0; i < running.size(); ++i) {
    SCOPED_TRACE(i < signals.size() ? signals[i].second : "SIGPIPE, then SIGTERM");
    ExpectAWellEndedStop(stage, running[i].get());
  }
}

struct ClosedTerminal {
  std::string notReached;
  bool ended = false;
  std::set<std::string> files;
  std::string scores;
};

// The terminal itself goes away: tmux closes the pane, and the program has nobody to show its
// screens to.
ClosedTerminal CloseTheTerminal(const Stage& stage) {
  ClosedTerminal closed;
  const DrillInTmux drill(std::string("terminal-closed-") + stage.name);
  if (!stage.reach(drill)) {
    closed.notReached = drill.dump();
    return closed;
  }
  if (stage.savedAlready) fs::remove(drill.folder() / kScoresFile);
  const pid_t pid = drill.notedPid();
  drill.tmux("kill-server");
  // A drill that lived on without its terminal would wait for a key for ever.
  closed.ended = WaitForProcessEnd(pid, std::chrono::seconds(30));
  for (const auto& entry : fs::directory_iterator(drill.folder())) {
    closed.files.insert(entry.path().filename().string());
  }
  closed.scores = FileBytes(drill.folder() / kScoresFile);
  return closed;
}

TEST(TerminalClosed, EndsTheProgramAndKeepsTheLessonOnceBegun) {
  if (!TmuxExists()) GTEST_SKIP() << "no tmux";
  const std::vector<Stage> stages = {StageNamed("Title"), StageNamed("SpellingMarker"),
                                     StageNamed("TeachersMenu")};
  std::vector<std::future<ClosedTerminal>> running;
  for (const Stage& stage : stages) {
    running.push_back(std::async(std::launch::async, CloseTheTerminal, stage));
  }
  for (std::size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE(stages[i].name);
    const ClosedTerminal closed = running[i].get();
    ASSERT_EQ(closed.notReached, "") << "the stage did not come";
    EXPECT_TRUE(closed.ended) << "the program lives on without its terminal";
    if (stages[i].lessonBegun) {
      EXPECT_EQ(closed.files, std::set<std::string>{kScoresFile});
      ExpectWholeScoresFile(closed.scores);
    } else {
      EXPECT_EQ(closed.files, std::set<std::string>{});
    }
  }
}

// The save that a stop signal asks for fails (the folder was taken away during the lesson): the
// terminal is given back first, so that the one-line report stands on the screen of before, and
// the exit status tells of the failure.
TEST(TerminalStopSignalSaveFails, ReportsAfterGivingTheTerminalBack) {
  if (!TmuxExists()) GTEST_SKIP() << "no tmux";
  const DrillInTmux drill("terminal-stop-save-fails");
  ASSERT_TRUE(ToSpelling(drill)) << drill.dump();
  fs::remove_all(drill.folder());
  ASSERT_TRUE(drill.signal(SIGTERM));
  ASSERT_TRUE(drill.waitForText("AFTER THE DRILL")) << drill.dump();
  const auto lines = drill.lines();
  std::vector<std::string> afterTheDrill;
  bool before = false;
  for (const std::string& line : lines) {
    if (line == "BEFORE THE DRILL") before = true;
    if (before && line != "BEFORE THE DRILL" && line.find_first_not_of(' ') != std::string::npos) {
      afterTheDrill.push_back(line);
    }
  }
  EXPECT_EQ(afterTheDrill, (std::vector<std::string>{"lexomar: CANNOT CREATE " + kScoresFile +
                                                         ": NO SUCH FILE OR DIRECTORY",
                                                     "STATUS 1", "AFTER THE DRILL"}))
      << drill.dump();
  EXPECT_EQ(drill.control("stty-after"), drill.control("stty-before"));
}

}  // namespace
}  // namespace lexomar::test
#endif  // LEXOMAR_HAVE_TERMINAL
