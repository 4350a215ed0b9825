// SPDX-License-Identifier: GPL-3.0-or-later
// The stop as the teacher meets it, run through the real binary: the stop screen and its flashes,
// the scores file written at the stop, and the hot key's life from the stop to the menu.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "console/number_format.h"
#include "lesson/question_loop.h"
#include "state/program_state.h"
#include "support/case_name.h"
#include "support/scores_text.h"
#include "support/script_run.h"
#include "support/test_console.h"

namespace lexomar::test {
namespace {

using test::PrintTo;

constexpr int kMarkerRow = 19;

std::string Padded(const std::string& text, std::size_t width) {
  std::string padded = text;
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// Every row of a shown screen: the given ones as written, all others blank.
void ExpectScreen(const std::vector<std::string>& screen, const std::map<int, std::string>& rows) {
  ASSERT_EQ(screen.size(), 25u);
  for (int row = 1; row <= 25; ++row) {
    const auto found = rows.find(row);
    EXPECT_EQ(screen[row - 1], Padded(found == rows.end() ? "" : found->second, 40))
        << "row " << row;
  }
}

// The lines of a scores file without their CR LF. Fails unless every line ends in CR LF, no CR
// or LF stands anywhere else and nothing follows the last line end.
std::vector<std::string> ScoresFileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "bytes after the last CR LF: " << bytes.substr(start);
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << "line " << lines.size();
    start = end + 2;
  }
  return lines;
}

// The summary line field by field: the name to column 14, the date and 4 blanks, the time and 6
// blanks, the names and sections to column 56, then the overall scores line.
void ExpectSummaryLine(const std::string& line, const std::string& fileName,
                       const std::string& namesAndSections, const std::string& overallScores) {
  ASSERT_GE(line.size(), 56u) << line;
  EXPECT_EQ(line.substr(0, 14), Padded(fileName, 14));
  EXPECT_TRUE(HasShape(line.substr(14, 10), "99-99-9999")) << line;
  EXPECT_EQ(line.substr(24, 4), "    ");
  EXPECT_TRUE(HasShape(line.substr(28, 8), "99:99:99")) << line;
  EXPECT_EQ(line.substr(36, 6), "      ");
  EXPECT_EQ(line.substr(42, 14), Padded(namesAndSections, 14));
  EXPECT_EQ(line.substr(56), std::string(40, ' ') + overallScores);
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

int Screens(const ScriptRun& run, const std::string& text) {
  int count = 0;
  for (const auto& screen : run.screens()) {
    for (const auto& row : screen) {
      if (row.find(text) != std::string::npos) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// The counts of each `show`, from its "-- counts N bells B" line.
std::vector<long long> ShowCounts(const ScriptRun& run) {
  std::vector<long long> counts;
  for (const auto& line : run.countsLines()) counts.push_back(std::stoll(line.substr(10)));
  return counts;
}

// The opening screens up to a given one, each reached with the keys a student types.
const std::string kToCapsLockNotice = "await CAPS LOCK ON\n";
const std::string kToTitle = kToCapsLockNotice + "key A\nawait PRESS S TO START\n";
const std::string kToLoginName = kToTitle + "key S\nawait WRITE YOUR LOGIN NAME\n";
std::string ToClassSection(const std::string& loginName) {
  return kToLoginName + "type " + loginName + "\nkey Enter\nawait WRITE YOUR CLASS SECTION\n";
}
std::string ToSpeedScreen(const std::string& loginName, const std::string& classSection = "OPB") {
  return ToClassSection(loginName) + "type " + classSection +
         "\nkey Enter\nawait PRESS C TO CONTINUE\nkey C\nawait PLEASE CHOOSE YOUR SPEED\n";
}
// F10 while a line is typed takes effect once the line is entered.
const std::string kF10OnLine = "key F10\nkey Enter\n";
const std::string kShowStopScreen = "await @20,1 STOP! CALL THE TEACHER.\nshow\n";
const std::string kChooseEnd = "await TEACHER'S MENU\ntype 1\nkey Enter\n";

// Whether the question loop asks questions: one that does waits for a key, and with an empty
// script that ends the run; one that does not yet returns at once.

std::string MarkerAt(int code) {
  return "await @" + std::to_string(kMarkerRow) + "," + std::to_string(2 + 10 * (code - 1)) +
         " XXXXX\n";
}

// The keys that stop the marker on the right label in both category steps, answer the sentence
// right and go on to the next noun.
std::string AnswerRight(const NounRecord& noun) {
  return "await @6,11 SPELLING/WRITING\n" + MarkerAt(static_cast<int>(noun.spelling)) +
         "key A\nawait @6,9 PRONUNCIATION\n" + MarkerAt(static_cast<int>(noun.pronunciation)) +
         "key A\nawait AND COMPLETE THE SENTENCE.\ntype " + noun.blankWord +
         "\nkey Enter\nawait PRESS <ENTER> PLEASE.\nkey Enter\n"
         "await PRESS ANY KEY TO CONTINUE.\nkey A\n";
}

const NounTable& BuiltInNouns() {
  static const NounTable table = [] {
    NounTable loaded;
    LoadNounTable(loaded);
    return loaded;
  }();
  return table;
}

int EndOfListNumber() {
  int number = 1;
  while (BuiltInNouns()[number].singular != kEndMarker) ++number;
  return number;
}

// Sign-in, then every noun answered right at the first try, up to the end of the list.
std::string WholeListScript() {
  std::string script = SignInScript("KOLPEN.03", "OPB");
  for (int number = 1; number < EndOfListNumber(); ++number) {
    script += AnswerRight(BuiltInNouns()[number]);
  }
  return script;
}

struct StopStage {
  const char* name;
  std::string toStop;  // the keys up to and with the F10 press
  std::string studentRow;
  std::string fileName;
  std::string namesAndSections;
  std::string overallScores;
};

class StopBeforeTheLesson : public ::testing::TestWithParam<StopStage> {};

// Before the question loop the stop reports question 0. Before "S" there is no student; from the
// sign-in on there is one with score 0, and the file is named from what the roster held.
TEST_P(StopBeforeTheLesson, ShowsQuestionZeroAndWritesTheFileOfTheRoster) {
  const StopStage& stage = GetParam();
  const ScriptRun run = RunLexomar(stage.toStop + kShowStopScreen + kChooseEnd);
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), 1u);
  std::map<int, std::string> rows{{9, "STOPPED AT QUESTION  0 "}, {20, "STOP! CALL THE TEACHER."}};
  if (!stage.studentRow.empty()) rows[11] = stage.studentRow;
  ExpectScreen(screens[0], rows);

  // The file lands in the run's folder, whatever the name held; nothing else is left there.
  EXPECT_EQ(FolderEntries(run.folder), std::vector<std::string>{stage.fileName});
  const auto lines = ScoresFileLines(run.file(stage.fileName));
  ASSERT_EQ(lines.size(), 101u);
  ExpectSummaryLine(lines[0], stage.fileName, stage.namesAndSections, stage.overallScores);
  for (int number = 1; number <= 100; ++number) EXPECT_EQ(lines[number], "") << number;
}

INSTANTIATE_TEST_SUITE_P(
    StopHandler, StopBeforeTheLesson,
    ::testing::Values(
        StopStage{"CapsLockNotice", kToCapsLockNotice + "key F10\n", "", ".VK1", "", ""},
        StopStage{"TitleScreen", kToTitle + "key F10\n", "", ".VK1", "", ""},
        StopStage{"LoginNameBeingTyped", kToLoginName + "type AB\n" + kF10OnLine, "     SCORE:  0 ",
                  ".VK1", "", "OVERALL SCORES FOR :  0"},
        StopStage{"RefusedClassSection",
                  ToClassSection("KOLPEN.03") +
                      "type X/\nkey Enter\nawait WRITE YOUR CLASS SECTION\n" + kF10OnLine,
                  "KOLPEN.0     SCORE:  0 ", "_KOLPEN.VK1", "KOLPEN.0X/",
                  "OVERALL SCORES FOR KOLPEN.0:  0"},
        StopStage{"SpeedScreen", ToSpeedScreen("KOLPEN.03") + kF10OnLine, "KOLPEN.0     SCORE:  0 ",
                  "BKOLPEN.VK1", "KOLPEN.0OPB", "OVERALL SCORES FOR KOLPEN.0:  0"},
        StopStage{"LoginNameWithSlashes", ToSpeedScreen("../../X") + kF10OnLine,
                  "../../X     SCORE:  0 ", "B.._.._.VK1", "../../XOPB",
                  "OVERALL SCORES FOR ../../X:  0"},
        StopStage{"LoginNameWithBackslash", ToSpeedScreen("A\\B", "OPC") + kF10OnLine,
                  "A\\B     SCORE:  0 ", "CA_B.VK1", "A\\BOPC", "OVERALL SCORES FOR A\\B:  0"}),
    test::CaseName());

// Five passes of 1000 counts: the row blank for 500, then the call for 500; then the menu.
TEST(StopHandler, FlashesTheCallFiveTimesThenShowsTheMenu) {
  std::string script = kToTitle + "key F10\nawait STOPPED AT QUESTION\nshow\nwait 250\nshow\n";
  for (int half = 1; half < 10; ++half) script += "wait 500\nshow\n";
  script += "await TEACHER'S MENU\nshow\n";
  const ScriptRun run = RunLexomar(script);
  EXPECT_EQ(run.exitStatus, 3) << run.err;  // the menu waits for a choice

  const auto screens = run.screens();
  const auto counts = ShowCounts(run);
  ASSERT_EQ(screens.size(), 12u);
  ASSERT_EQ(counts.size(), 12u);
  const long long stopped = counts[0];
  EXPECT_EQ(screens[0][19], Padded("", 40));
  for (int half = 0; half < 10; ++half) {
    const int shown = half + 1;
    EXPECT_EQ(counts[shown] - stopped, 250 + 500 * half);
    EXPECT_EQ(screens[shown][8], Padded("STOPPED AT QUESTION  0 ", 40));
    EXPECT_EQ(screens[shown][19], Padded(half % 2 == 0 ? "" : "STOP! CALL THE TEACHER.", 40))
        << "at " << counts[shown] - stopped << " counts";
  }
  // No key is read: the menu follows the fifth pass at once.
  EXPECT_EQ(counts[11] - stopped, 5000);
  EXPECT_EQ(screens[11][4], Padded("TEACHER'S MENU", 40));
  EXPECT_EQ(run.countsLines().back().substr(run.countsLines().back().find(" bells")), " bells 0");
}

// The stop screen reads no key: what is typed on it stands at the menu's prompt.
TEST(StopHandler, KeysTypedOnTheStopScreenArriveAtTheMenuPrompt) {
  const ScriptRun run = RunLexomar(ToSpeedScreen("KOLPEN.03") + kF10OnLine +
                                   "await STOPPED AT QUESTION\ntype 1\n"
                                   "await @21,1 YOUR CHOICE: ? 1\nshow\nkey Enter\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_EQ(run.screens().size(), 1u);
  EXPECT_EQ(run.screens()[0][20], Padded("YOUR CHOICE: ? 1", 40));
}

enum class Entry { kByF10, kByEndOfList };

struct SecondPress {
  const char* name;
  Entry entry;
  std::string afterStop;  // from the first stop screen on
  int expectedStopScreens;
  int menuAfterCounts;  // from the first stop screen to the first menu; 0: not looked at
};

class HotKeyAfterTheStop : public ::testing::TestWithParam<SecondPress> {};

// After an F10 entry the key is held off until the restart; after the end of the list it is still
// live, and its next press runs the stop from the start (in the menu once the line is entered,
// instead of the choice typed), after which it is held off as well.
TEST_P(HotKeyAfterTheStop, IsHeldOffOnlyAfterAnEntryByF10) {
  const SecondPress& press = GetParam();
  const std::string toStop =
      press.entry == Entry::kByF10 ? ToSpeedScreen("KOLPEN.03") + kF10OnLine : WholeListScript();
  const ScriptRun run = RunLexomar(toStop + "await STOPPED AT QUESTION\nshow\n" + press.afterStop);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Screens(run, "STOPPED AT QUESTION"), press.expectedStopScreens);
  const int question = press.entry == Entry::kByF10 ? 0 : EndOfListNumber();
  for (const auto& screen : run.screens()) {
    if (screen[8].rfind("STOPPED", 0) == 0) {
      EXPECT_EQ(screen[8],
                Padded("STOPPED AT QUESTION " + PrintedNumber(static_cast<float>(question)), 40));
    }
  }
  if (press.menuAfterCounts > 0) {
    const auto counts = ShowCounts(run);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[1] - counts[0], press.menuAfterCounts);
  }
}

const std::string kAwaitMenu = "await TEACHER'S MENU\n";
// On the stop screen, 1200 counts in: the menu comes after the 5000 counts of one stop screen
// when the press did nothing, and 1200 counts later when it started the stop again.
const std::string kF10OnStopScreen =
    "wait 1200\nkey F10\n" + kAwaitMenu + "show\ntype 1\nkey Enter\n";
// In the menu: a held-off press leaves the "1" to end the program. A live one runs the stop again
// instead; the second stop holds the key off, so the same keys in its menu end the program.
const std::string kF10InMenu = kAwaitMenu + "key F10\ntype 1\nkey Enter\n";

INSTANTIATE_TEST_SUITE_P(
    StopHandler, HotKeyAfterTheStop,
    ::testing::Values(
        SecondPress{"F10EntryThenStopScreen", Entry::kByF10, kF10OnStopScreen, 1, 5000},
        SecondPress{"F10EntryThenMenu", Entry::kByF10, kF10InMenu, 1, 0},
        SecondPress{"EndOfListThenStopScreen", Entry::kByEndOfList, kF10OnStopScreen, 1, 6200},
        SecondPress{"EndOfListThenMenu", Entry::kByEndOfList,
                    kF10InMenu + "await STOPPED AT QUESTION\nshow\n" + kF10InMenu, 2, 0}),
    test::CaseName());

// The worked example: KOLPEN.03 (kept as KOLPEN.0) in OPB through the whole list, every answer
// right at the first try: the stop reports the end-of-list entry 96 and a score of 3 x 95.
TEST(StopHandler, WholeListWritesTheWorkedExample) {
  const int endOfList = 96;
  ASSERT_EQ(EndOfListNumber(), endOfList);
  const int question = endOfList;
  const int score = 285;
  const ScriptRun run = RunLexomar(WholeListScript() + kShowStopScreen + kChooseEnd);
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), 1u);
  ExpectScreen(screens[0], {{9, "STOPPED AT QUESTION " + PrintedNumber(question)},
                            {11, "KOLPEN.0     SCORE: " + PrintedNumber(score)},
                            {20, "STOP! CALL THE TEACHER."}});

  EXPECT_EQ(FolderEntries(run.folder), std::vector<std::string>{"BKOLPEN.VK1"});
  const auto lines = ScoresFileLines(run.file("BKOLPEN.VK1"));
  ASSERT_EQ(lines.size(), 101u);
  ExpectSummaryLine(lines[0], "BKOLPEN.VK1", "KOLPEN.0OPB",
                    "OVERALL SCORES FOR KOLPEN.0: " + NumberText(score));
  for (int number = 1; number <= 100; ++number) {
    const std::string& line = lines[number];
    if (number >= endOfList) {
      EXPECT_EQ(line, "") << number;
      continue;
    }
    const NounRecord& noun = BuiltInNouns()[number];
    EXPECT_EQ(line.rfind(NumberText(static_cast<float>(number)) + ". " + noun.singular + " " +
                             noun.sentence + " ",
                         0),
              0u)
        << line;
    EXPECT_TRUE(line.ends_with(noun.blankWord + " RIGHT")) << line;
  }
}

struct StopInTheLesson {
  const char* name;
  std::string answers;  // after the sign-in, up to and with the F10 press
  int question;
  float score;
};

class StopDuringTheLesson : public ::testing::TestWithParam<StopInTheLesson> {};

// A stop in the middle of a question keeps its log line as far as it got and the score as it
// stood, a negative one included; the lines after it stay empty.
TEST_P(StopDuringTheLesson, KeepsTheLogAndTheScoreAsTheyStood) {
  const StopInTheLesson& stop = GetParam();
  const ScriptRun run =
      RunLexomar(SignInScript("KOLPEN.03", "OPB") + stop.answers + kShowStopScreen + kChooseEnd);
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  ASSERT_EQ(run.screens().size(), 1u);
  ExpectScreen(run.screens()[0],
               {{9, "STOPPED AT QUESTION " + PrintedNumber(static_cast<float>(stop.question))},
                {11, "KOLPEN.0     SCORE: " + PrintedNumber(stop.score)},
                {20, "STOP! CALL THE TEACHER."}});

  const auto lines = ScoresFileLines(run.file("BKOLPEN.VK1"));
  ASSERT_EQ(lines.size(), 101u);
  ExpectSummaryLine(lines[0], "BKOLPEN.VK1", "KOLPEN.0OPB",
                    "OVERALL SCORES FOR KOLPEN.0: " + NumberText(stop.score));
  for (int number = 1; number < stop.question; ++number) {
    EXPECT_TRUE(lines[number].ends_with("RIGHT")) << lines[number];
  }
  const NounRecord& stopped = BuiltInNouns()[stop.question];
  EXPECT_EQ(lines[stop.question].rfind(
                NumberText(static_cast<float>(stop.question)) + ". " + stopped.singular + " ", 0),
            0u)
      << lines[stop.question];
  EXPECT_TRUE(lines[stop.question].ends_with("WRONG//")) << lines[stop.question];
  for (int number = stop.question + 1; number <= 100; ++number) {
    EXPECT_EQ(lines[number], "") << number;
  }
}

// A wrong pronunciation: the marker stopped on a label that is neither the right one nor the
// first, so that the marker's return to the first place shows the screen built anew.
std::string WrongPronunciation(const NounRecord& noun) {
  const int wrong = static_cast<int>(noun.pronunciation) == 3 ? 4 : 3;
  return "await @6,9 PRONUNCIATION\n" + MarkerAt(wrong) + "key A\n" + MarkerAt(1);
}

std::string RightSpelling(const NounRecord& noun) {
  return "await @6,11 SPELLING/WRITING\n" + MarkerAt(static_cast<int>(noun.spelling)) + "key A\n";
}

INSTANTIATE_TEST_SUITE_P(
    StopHandler, StopDuringTheLesson,
    ::testing::Values(
        // Two nouns right (6), then question 3: spelling right, pronunciation wrong.
        StopInTheLesson{"InQuestion3AfterAWrongChoice",
                        AnswerRight(BuiltInNouns()[1]) + AnswerRight(BuiltInNouns()[2]) +
                            RightSpelling(BuiltInNouns()[3]) +
                            WrongPronunciation(BuiltInNouns()[3]) + "key F10\n",
                        3, 6},
        // The pronunciation step lifts no score to 0: right, wrong, wrong gives -1.
        StopInTheLesson{"WithANegativeScore",
                        RightSpelling(BuiltInNouns()[1]) + WrongPronunciation(BuiltInNouns()[1]) +
                            WrongPronunciation(BuiltInNouns()[1]) + "key F10\n",
                        1, -1}),
    test::CaseName());

}  // namespace
}  // namespace lexomar::test
