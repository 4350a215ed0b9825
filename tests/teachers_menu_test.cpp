// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's menu: its screen, the exact choices, the hand-over to the program menu, the
// restart, and a save that fails without losing the run.
#include "teacher/teachers_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/start_program.h"
#include "scores/scores_file.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scores_text.h"
#include "support/script_run.h"
#include "support/test_console.h"
#include "teacher/stop_handler.h"

namespace lexomar::test {
namespace {

using test::PrintTo;

std::string Padded(const std::string& text) {
  return text + std::string(40 - text.size(), ' ');
}

const std::string kStopAtSpeedScreen =
    "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey S\n"
    "await WRITE YOUR LOGIN NAME\ntype KOLPEN.03\nkey Enter\n"
    "await WRITE YOUR CLASS SECTION\ntype OPB\nkey Enter\n"
    "await PRESS C TO CONTINUE\nkey C\n"
    "await PLEASE CHOOSE YOUR SPEED\nkey F10\nkey Enter\n";
const std::string kAwaitMenu = "await TEACHER'S MENU\n";

// The rows of the menu other than row 23, and row 23 as given.
void ExpectMenuScreen(const std::vector<std::string>& screen, const std::string& row23) {
  ASSERT_EQ(screen.size(), 25u);
  std::vector<std::string> expected(25, Padded(""));
  expected[4] = Padded("TEACHER'S MENU");
  expected[11] = Padded("1. RETURN TO DOS");
  expected[13] = Padded("2. GO TO PROGRAM MENU");
  expected[15] = Padded("3. RUN THIS PROGRAM AGAIN");
  expected[17] = Padded("4. SAVE SCORES");
  expected[20] = Padded("YOUR CHOICE: ? ");
  expected[22] = Padded(row23);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen[row - 1], expected[row - 1]) << row;
}

struct FailureLineCase {
  const char* name;
  std::string failedSave;
  std::string row23;
};

class TeachersMenuScreen : public ::testing::TestWithParam<FailureLineCase> {};

// The menu waits at row 21; a failed save stands at row 23 in upper case, cut to the row.
TEST_P(TeachersMenuScreen, ShowsTheChoicesAndWhatFailed) {
  TestConsole console;
  EXPECT_EQ(console.run([&](Console& c) { TeachersMenu(c, GetParam().failedSave); }),
            kExitScriptOver);
  std::vector<std::string> screen;
  for (int row = 1; row <= 25; ++row) screen.push_back(console.row(row));
  ExpectMenuScreen(screen, GetParam().row23);
}

INSTANTIATE_TEST_SUITE_P(
    TeachersMenu, TeachersMenuScreen,
    ::testing::Values(FailureLineCase{"NothingFailed", "", ""},
                      FailureLineCase{"ShortFailure", "CANNOT CREATE BKOLPEN.VK1: NO SPACE",
                                      "CANNOT CREATE BKOLPEN.VK1: NO SPACE"},
                      FailureLineCase{"LongFailureCut",
                                      "CANNOT REPLACE BKOLPEN.VK1: IS A DIRECTORY",
                                      "CANNOT REPLACE BKOLPEN.VK1: IS A DIRECTO"},
                      FailureLineCase{"LowerCaseAndTab", "cannot create Bab\tc.VK1: read-only",
                                      "CANNOT CREATE BAB C.VK1: READ-ONLY"}),
    test::CaseName());

enum class Outcome { kEnds, kMenuAgain, kRestarts };

struct ChoiceCase {
  const char* name;
  std::string typed;
  Outcome outcome;
};

class TeachersMenuChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Only the text field's exact "1", "3" or "4" is taken: leading blanks and what follows a comma
// are not part of the field, trailing blanks and leading zeros are.
TEST_P(TeachersMenuChoice, TakesOnlyTheExactChoice) {
  const ChoiceCase& choice = GetParam();
  const std::string typed = choice.typed.empty() ? "" : "type " + choice.typed + "\n";
  const ScriptRun run =
      RunLexomar(kStopAtSpeedScreen + kAwaitMenu + typed + "key Enter\nwait 1\nshow\n");
  const auto screens = run.screens();
  switch (choice.outcome) {
    case Outcome::kEnds:
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_TRUE(screens.empty());
      break;
    case Outcome::kMenuAgain:
      EXPECT_EQ(run.exitStatus, kExitScriptOver) << run.err;
      ASSERT_EQ(screens.size(), 1u);
      ExpectMenuScreen(screens[0], "");  // a new showing: nothing typed at its prompt
      break;
    case Outcome::kRestarts:
      EXPECT_EQ(run.exitStatus, kExitScriptOver) << run.err;
      ASSERT_EQ(screens.size(), 1u);
      EXPECT_EQ(screens[0][10], Padded("CAPS LOCK ON, THEN PRESS ANY KEY."));
      break;
  }
  // The stop saved the scores whatever the choice.
  EXPECT_FALSE(run.file("BKOLPEN.VK1").empty());
}

INSTANTIATE_TEST_SUITE_P(TeachersMenu, TeachersMenuChoice,
                         ::testing::Values(ChoiceCase{"One", "1", Outcome::kEnds},
                                           ChoiceCase{"OneCommaTwo", "1,2", Outcome::kEnds},
                                           ChoiceCase{"Three", "3", Outcome::kRestarts},
                                           ChoiceCase{"BlankThree", " 3", Outcome::kRestarts},
                                           ChoiceCase{"ThreeBlank", "3 ", Outcome::kMenuAgain},
                                           ChoiceCase{"ZeroOne", "01", Outcome::kMenuAgain},
                                           ChoiceCase{"Empty", "", Outcome::kMenuAgain},
                                           ChoiceCase{"Five", "5", Outcome::kMenuAgain},
                                           ChoiceCase{"Four", "4", Outcome::kMenuAgain}),
                         test::CaseName());

// Nothing of the stopped run survives the restart: F10 is armed again, and a stop before "S"
// reports no student and writes a file of its own beside the first one.
TEST(TeachersMenu, RestartKeepsNothingOfTheRun) {
  const ScriptRun run = RunLexomar(
      kStopAtSpeedScreen + kAwaitMenu + "type 3\nkey Enter\nawait CAPS LOCK ON\n" +
      "key F10\nawait @20,1 STOP! CALL THE TEACHER.\nshow\n" + kAwaitMenu + "type 1\nkey Enter\n");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), 1u);
  const auto& stopScreen = screens[0];
  EXPECT_EQ(stopScreen[8], Padded("STOPPED AT QUESTION  0 "));
  EXPECT_EQ(stopScreen[10], Padded(""));
  const std::string second = run.file(".VK1");
  EXPECT_EQ(second.find("KOLPEN"), std::string::npos) << second;
  EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 101);
  EXPECT_NE(run.file("BKOLPEN.VK1").find("KOLPEN.0OPB"), std::string::npos);
}

void WriteProgram(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

struct HandoverCase {
  const char* name;
  bool besideExecutable;
  bool inCurrentFolder;
  bool starts;
};

class TeachersMenuHandover : public ::testing::TestWithParam<HandoverCase> {};

// Choice "2" starts the program menu found beside the executable, with no arguments, in place of
// this program. One in the current folder is never taken, even with "." on PATH; when none is
// found the program ends with a one-line report.
TEST_P(TeachersMenuHandover, StartsTheProgramMenuBesideTheExecutable) {
  const HandoverCase& handover = GetParam();
  const auto installation = FreshFolder(std::string("hublist-") + handover.name);
  const auto binary = installation / "lexomar";
  std::filesystem::copy_file(LEXOMAR_BINARY, binary);
  if (handover.besideExecutable) {
    WriteProgram(installation / "HUBLIST", "#!/bin/sh\necho \"$#\" > menu-started\n");
  }
  const auto runFolder = FreshFolder(std::string("hublist-run-") + handover.name);
  if (handover.inCurrentFolder) {
    WriteProgram(runFolder / "HUBLIST", "#!/bin/sh\necho \"$#\" > wrong-menu-started\n");
  }
  const ScriptRun run = RunLexomar(kStopAtSpeedScreen + kAwaitMenu + "type 2\nkey Enter\n",
                                   runFolder, {"PATH=.:/usr/bin:/bin"}, binary.string());
  EXPECT_TRUE(std::filesystem::exists(runFolder / "BKOLPEN.VK1"));
  EXPECT_FALSE(std::filesystem::exists(runFolder / "wrong-menu-started"));
  if (handover.starts) {
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.file("menu-started"), "0\n");
  } else {
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("HUBLIST"), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(TeachersMenu, TeachersMenuHandover,
                         ::testing::Values(HandoverCase{"Beside", true, false, true},
                                           HandoverCase{"BesideAndCurrent", true, true, true},
                                           HandoverCase{"CurrentOnly", false, true, false},
                                           HandoverCase{"Nowhere", false, false, false}),
                         test::CaseName());

// A directory where the file should go: the save fails, the menu says what failed at row 23, and
// the run stays in the menu, where "4" tries again, until the teacher ends it.
TEST(TeachersMenu, FailedSaveKeepsTheRunInTheMenu) {
  const auto folder = FreshFolder("failed-save");
  std::filesystem::create_directory(folder / "BKOLPEN.VK1");
  const ScriptRun run = RunLexomar(
      kStopAtSpeedScreen + kAwaitMenu + "show\ntype 4\nkey Enter\n" + kAwaitMenu + "show\n",
      folder);
  EXPECT_EQ(run.exitStatus, kExitScriptOver) << run.err;
  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), 2u);
  for (const auto& screen : screens) {
    const std::string& failure = screen[22];
    EXPECT_EQ(failure, Padded("NOT SAVED: IS A DIRECTORY")) << failure;
    ExpectMenuScreen(screen, failure);
  }
  // Nothing half-written is left behind, and the obstacle is as it was.
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    entries.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"BKOLPEN.VK1"});
  EXPECT_TRUE(std::filesystem::is_directory(folder / "BKOLPEN.VK1"));
}

struct UnsavedCase {
  const char* name;
  std::vector<std::string> choices;  // typed one after the other, each followed by Enter
  std::vector<std::string> rows23;   // row 23 of the screen after each choice that shows one
  int exitStatus;
  std::vector<std::string> errorLines;  // the beginnings of the lines on standard error
};

class TeachersMenuUnsaved : public ::testing::TestWithParam<UnsavedCase> {};

const std::string kNotSaved = "NOT SAVED: IS A DIRECTORY";
const std::string kUnsaved = "SCORES NOT SAVED: CHOOSE 4 TO TRY AGAIN";
const std::string kReport = "lexomar: SCORES NOT SAVED: CANNOT REPLACE BKOLPEN.VK1: IS A DIRECTORY";

// While the last save failed, a choice that leaves the run first warns on row 23 and is taken
// only when the same choice comes again right after; ending so is reported and exits with 1.
TEST_P(TeachersMenuUnsaved, LeavesTheRunOnlyWhenAskedTwice) {
  const UnsavedCase& unsaved = GetParam();
  const auto folder = FreshFolder(std::string("unsaved-") + unsaved.name);
  std::filesystem::create_directory(folder / "BKOLPEN.VK1");
  std::string script = kStopAtSpeedScreen + kAwaitMenu;
  for (const std::string& choice : unsaved.choices) {
    script += "type " + choice + "\nkey Enter\nwait 1\nshow\n";
  }
  const ScriptRun run = RunLexomar(script, folder);
  EXPECT_EQ(run.exitStatus, unsaved.exitStatus) << run.err;
  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), unsaved.rows23.size()) << run.out;
  for (std::size_t shown = 0; shown < screens.size(); ++shown) {
    EXPECT_EQ(screens[shown][22], Padded(unsaved.rows23[shown])) << "after choice " << shown + 1;
  }
  std::istringstream errors(run.err);
  std::vector<std::string> lines;
  for (std::string line; std::getline(errors, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), unsaved.errorLines.size()) << run.err;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].substr(0, unsaved.errorLines[k].size()), unsaved.errorLines[k]);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "BKOLPEN.VK1"));
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    TeachersMenu, TeachersMenuUnsaved,
    ::testing::Values(
        UnsavedCase{"OneTwice", {"1", "1"}, {kUnsaved}, 1, {kReport}},
        UnsavedCase{"OneThenTwo", {"1", "2"}, {kUnsaved, kUnsaved}, kExitScriptOver, {}},
        // Anything else in between: the warning comes again.
        UnsavedCase{
            "OneOtherOne", {"1", "5", "1"}, {kUnsaved, kNotSaved, kUnsaved}, kExitScriptOver, {}},
        UnsavedCase{
            "FourFailsAgainThenOne", {"4", "1"}, {kNotSaved, kUnsaved}, kExitScriptOver, {}},
        // The restart's first screen has nothing on row 23; every menu here has.
        UnsavedCase{"ThreeTwice", {"3", "3"}, {kUnsaved, ""}, kExitScriptOver, {}},
        // With no program menu to start: the lost scores first, then why it did not start.
        UnsavedCase{"TwoTwice",
                    {"2", "2"},
                    {kUnsaved},
                    1,
                    {kReport, "lexomar: CANNOT FIND PROGRAM HUBLIST"}}),
    test::CaseName());

// A front-end that acts once, the first time the program waits for a typed line (the first
// showing of the menu), as a teacher would between two saves.
class FrontendWithHook : public Frontend {
 public:
  FrontendWithHook(Frontend& inner, std::function<void()> atFirstLine)
      : inner_(inner), atFirstLine_(std::move(atFirstLine)) {}

  Counts now() override { return inner_.now(); }
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    if (kind == WaitKind::kLineInput && atFirstLine_) {
      const auto hook = std::move(atFirstLine_);
      atFirstLine_ = nullptr;
      hook();
    }
    return inner_.waitEvent(deadline, kind);
  }
  void bell() override { inner_.bell(); }
  void restore() override { inner_.restore(); }

 private:
  Frontend& inner_;
  std::function<void()> atFirstLine_;
};

// `bytes` is the scores file of `state` as written at some date and time.
void ExpectScoresFileOf(const std::string& bytes, const ProgramState& state) {
  ASSERT_GE(bytes.size(), 36u);
  const std::string date = bytes.substr(14, 10);
  const std::string time = bytes.substr(28, 8);
  EXPECT_TRUE(HasShape(date, "99-99-9999")) << date;
  EXPECT_TRUE(HasShape(time, "99:99:99")) << time;
  EXPECT_EQ(bytes, ScoresFileContent(state, date, time));
}

struct SaveAgainCase {
  const char* name;
  bool obstacle;  // a directory stands where the file goes until the first menu
};

class TeachersMenuSaveAgain : public ::testing::TestWithParam<SaveAgainCase> {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(FreshFolder(std::string("save-again-") + GetParam().name));
  }
  void TearDown() override { std::filesystem::current_path(home_); }

 private:
  std::filesystem::path home_;
};

// "4" writes the whole file again; once the cause of a failed save is gone, it succeeds and the
// failure line leaves the menu.
TEST_P(TeachersMenuSaveAgain, WritesTheSameFileAgain) {
  ProgramState state;
  SetFixedTexts(state.fixedTexts);
  state.roster.studentCount = 1;
  state.roster.students[1] = Student{"KOLPEN.0", "OPB", -2};
  state.questionNumber = 3;
  state.questionLog.append(1, " 1. FIRST RIGHT");
  state.questionLog.append(3, " 3. THIRD 1 WRONG//");
  if (GetParam().obstacle) std::filesystem::create_directory("BKOLPEN.VK1");

  std::string firstSave;
  ScreenStore store;
  std::ostringstream out;
  std::ostringstream err;
  HeadlessFrontend headless(store,
                            ParseOrDie(kAwaitMenu + "show\ntype 4\nkey Enter\n" + kAwaitMenu +
                                       "show\ntype 1\nkey Enter\n"),
                            out, err);
  FrontendWithHook frontend(headless, [&] {
    if (std::filesystem::is_regular_file("BKOLPEN.VK1")) firstSave = FileBytes("BKOLPEN.VK1");
    std::filesystem::remove_all("BKOLPEN.VK1");
  });
  Console console(store, frontend);
  int status = -1;
  try {
    StopHandler(console, state);
  } catch (const ConsoleExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 0) << err.str();

  ScriptRun shown;
  shown.out = out.str();
  const auto screens = shown.screens();
  ASSERT_EQ(screens.size(), 2u);
  if (GetParam().obstacle) {
    EXPECT_EQ(screens[0][22], Padded("NOT SAVED: IS A DIRECTORY"));
    EXPECT_TRUE(firstSave.empty());
  } else {
    ExpectMenuScreen(screens[0], "");
    ExpectScoresFileOf(firstSave, state);
  }
  ExpectMenuScreen(screens[1], "");
  ExpectScoresFileOf(FileBytes("BKOLPEN.VK1"), state);
}

INSTANTIATE_TEST_SUITE_P(TeachersMenu, TeachersMenuSaveAgain,
                         ::testing::Values(SaveAgainCase{"AfterAGoodSave", false},
                                           SaveAgainCase{"AfterAFailedSave", true}),
                         test::CaseName());

}  // namespace
}  // namespace lexomar::test
