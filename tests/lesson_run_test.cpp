// SPDX-License-Identifier: GPL-3.0-or-later
// The question loop over the whole lesson: every noun with right and wrong choices and answers
// mixed in, checked against log lines, scores and counts worked out afresh from the lesson's
// rules, and read back from its scores file; the score rules at their edges; F10 at every stage
// of a question; and the same lesson through the real program, down to the scores file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "lesson/question_loop.h"
#include "lesson/question_steps.h"
#include "scores/scores_file.h"
#include "scores/scores_file_reader.h"
#include "support/lesson_script.h"
#include "support/script_run.h"
#include "support/test_console.h"

namespace lexomar::test {
namespace {

constexpr int kSpeedCount = 7000;
constexpr int kNouns = 95;
constexpr int kLineInputLimit = 255;

// ---- The oracle: what the rules give for a plan, worked out without the program's code. ----

// The first text field of a typed line: leading blanks, tabs and line feeds dropped; a field that
// opens with a double quote is what stands between the quotes; any other ends before the first
// comma and keeps its trailing blanks.
std::string FieldOf(const std::string& typed) {
  const std::string line = typed.substr(0, kLineInputLimit);  // the line input takes no more
  std::size_t start = 0;
  while (start < line.size() &&
         (line[start] == ' ' || line[start] == '\t' || line[start] == '\n')) {
    ++start;
  }
  if (start < line.size() && line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    return line.substr(start + 1,
                       close == std::string::npos ? std::string::npos : close - start - 1);
  }
  const std::size_t comma = line.find(',', start);
  return line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
}

struct Oracle {
  std::vector<std::string> lines = std::vector<std::string>(kNouns + 1);
  std::vector<float> scoreAfter = std::vector<float>(kNouns + 1);  // at each score list
  float score = 0;
  long long counts = 0;  // the virtual time the whole lesson takes
  int bells = 0;
};

void Mark(Oracle& oracle, std::string& line, int code, bool right) {
  line += " " + std::to_string(code) + " " + (right ? "RIGHT//" : "WRONG//");
  oracle.score += right ? 1 : -1;
  if (!right) ++oracle.bells;
}

// Every try but the last of each step is wrong and the last one right: a plan that says
// otherwise would not be followed by its script.
Oracle Expect(const ProgramState& state, const std::vector<NounPlan>& plans) {
  Oracle oracle;
  const long long rest = kSpeedCount;
  for (int number = 1; number <= static_cast<int>(plans.size()); ++number) {
    const NounRecord& noun = state.nounTable[number];
    const NounPlan& plan = plans[number - 1];
    std::string& line = oracle.lines[number];
    line = " " + std::to_string(number) + ". " + noun.singular + " " + noun.sentence + " ";
    for (std::size_t i = 0; i < plan.spellingPlaces.size(); ++i) {
      if (oracle.score < 0) oracle.score = 0;  // the spelling screen is built
      const int code = plan.spellingPlaces[i];
      const bool right = static_cast<float>(code) == noun.spelling;
      EXPECT_EQ(right, i + 1 == plan.spellingPlaces.size()) << "plan of noun " << number;
      Mark(oracle, line, code, right);
      // the build pause, the marker's way to the place, then the label or the flashes and pause
      oracle.counts += 1000 + (code - 1) * rest + (right ? 6 * rest : 3000 + 1000);
    }
    for (std::size_t i = 0; i < plan.pronunciationPlaces.size(); ++i) {
      const int place = plan.pronunciationPlaces[i];
      const int code = place == kKeyDuringRisingLabel ? 1 : place;
      const bool right = static_cast<float>(code) == noun.pronunciation;
      EXPECT_EQ(right, i + 1 == plan.pronunciationPlaces.size()) << "plan of noun " << number;
      Mark(oracle, line, code, right);
      const long long way = place == kKeyDuringRisingLabel ? 0 : (code - 1) * rest;
      oracle.counts += way + (right ? 6 * rest + 5000 : 3000);
    }
    for (std::size_t i = 0; i < plan.sentenceLines.size(); ++i) {
      const std::string answer = FieldOf(plan.sentenceLines[i]);
      const bool right = answer == noun.blankWord;
      EXPECT_EQ(right, i + 1 == plan.sentenceLines.size()) << "plan of noun " << number;
      line += answer + " " + (right ? "RIGHT" : "WRONG");
      oracle.score += right ? 1 : -1;
      if (!right) ++oracle.bells;
      // the flashes and the pause after the hint, or the three pauses after a right answer
      oracle.counts += right ? 1000 + 10000 + 25000 : 5000 + 5000;
    }
    oracle.scoreAfter[number] = oracle.score;
  }
  return oracle;
}

// ---- The mixed lesson. ----

// The places other than `right`, from the left.
std::vector<int> WrongPlaces(int right) {
  std::vector<int> places;
  for (int place = 1; place <= 4; ++place) {
    if (place != right) places.push_back(place);
  }
  return places;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The form that does not fill the blank; for a noun whose two forms are one, a made-up plural.
std::string OtherForm(const NounRecord& noun) {
  if (noun.singular == noun.plural) return noun.blankWord + "S";
  return noun.blankWord == noun.plural ? noun.singular : noun.plural;
}

// Wrong lines of every kind for the noun.
std::vector<std::string> BadAnswers(const NounRecord& noun) {
  const std::string& word = noun.blankWord;
  std::string longLine = word;
  while (longLine.size() < 255) longLine += "X";
  std::string overLong = longLine + std::string(45, 'Y');
  return {
      "",                                         // Enter alone
      LowerCase(word),                            // lower case
      word + " ",                                 // a trailing blank
      word.substr(0, word.size() - 1),            // a letter short
      word + " ,MORE",                            // a blank before the comma
      ",MORE " + word,                            // nothing before the comma
      "\"" + word + ", AND MORE\"",               // quotes keep the comma in the field
      word.substr(0, 1) + "\"" + word.substr(1),  // a quote inside the word
      longLine,                                   // 255 characters
      overLong,                                   // more than the line input takes
      "   ",                                      // blanks only
      OtherForm(noun),                            // the singular for the plural, or the other way
  };
}

// Right lines: the word as it is, behind blanks, before a comma and more, in quotes.
std::vector<std::string> RightAnswers(const NounRecord& noun) {
  const std::string& word = noun.blankWord;
  return {word, "   " + word, word + ",AND SOME MORE TEXT", "\"" + word + "\"", word + ", "};
}

std::vector<NounPlan> MixedPlans(const ProgramState& state) {
  std::vector<NounPlan> plans;
  int badKind = 0;
  for (int number = 1; number <= kNouns; ++number) {
    const NounRecord& noun = state.nounTable[number];
    NounPlan plan = RightAtFirstTry(noun);
    const int spelling = static_cast<int>(noun.spelling);
    const int pronunciation = static_cast<int>(noun.pronunciation);
    const std::vector<int> wrongSpelling = WrongPlaces(spelling);
    const std::vector<int> wrongPronunciation = WrongPlaces(pronunciation);
    switch (number % 6) {
      case 0:  // every wrong place, from the left
        plan.spellingPlaces = {wrongSpelling[0], wrongSpelling[1], wrongSpelling[2], spelling};
        break;
      case 1:
        plan.spellingPlaces = {wrongSpelling[number % 3], spelling};
        break;
      case 3:  // the same wrong place twice
        plan.spellingPlaces = {wrongSpelling[2], wrongSpelling[2], spelling};
        break;
      default:
        break;
    }
    switch (number % 5) {
      case 0:
        plan.pronunciationPlaces = {wrongPronunciation[2], wrongPronunciation[0], pronunciation};
        break;
      case 2:  // the same wrong place twice, the first place among them now and then
        plan.pronunciationPlaces = {wrongPronunciation[number % 3], wrongPronunciation[number % 3],
                                    pronunciation};
        break;
      case 4:  // a key while the spelling label rises chooses "S"
        plan.pronunciationPlaces = {kKeyDuringRisingLabel};
        if (pronunciation != 1) plan.pronunciationPlaces.push_back(pronunciation);
        break;
      default:
        break;
    }
    const std::vector<std::string> bad = BadAnswers(noun);
    const std::vector<std::string> good = RightAnswers(noun);
    const int wrongTries = number % 4 == 0 ? 3 : number % 3 == 1 ? 1 : number % 7 == 2 ? 2 : 0;
    plan.sentenceLines.clear();
    for (int i = 0; i < wrongTries; ++i) {
      plan.sentenceLines.push_back(bad[badKind++ % bad.size()]);
    }
    plan.sentenceLines.push_back(good[number % good.size()]);
    if (number % 2 == 0) plan.hintLine = number % 4 == 0 ? "12" : "ANY TEXT, 3";
    plans.push_back(plan);
  }
  // The example of the CLASS line: spelling code 2, then 1; pronunciation 3; CLASSES.
  plans[1] = NounPlan{{2, 1}, {3}, {"CLASSES"}, ""};
  return plans;
}

// The whole lesson on the test console: every log line, every score list and the final score
// exactly as the rules give them, the counts the pauses and rests add up to, one bell for every
// wrong try, and the loop ending at the end marker with nothing opened for it.
TEST(LessonRun, WholeLessonWithMixedAnswers) {
  ProgramState state = SignedInState("KOLPEN.0", kSpeedCount);
  state.roster.currentStudent = 0;  // the loop sets it
  const std::vector<NounPlan> plans = MixedPlans(state);
  const Oracle oracle = Expect(state, plans);
  TestConsole tc(LessonScript(plans, true));
  ASSERT_EQ(tc.run([&](Console& console) { RunQuestionLoop(console, state); }), -1) << tc.err.str();

  const std::string classLine =
      " 2. CLASS THERE ARE NO ------- TODAY.  2 WRONG// 1 RIGHT// 3 RIGHT//CLASSES RIGHT";
  EXPECT_EQ(oracle.lines[2], classLine);
  EXPECT_EQ(state.questionLog.line(2), classLine);
  for (int number = 1; number <= kNouns; ++number) {
    EXPECT_EQ(state.questionLog.line(number), oracle.lines[number]) << "line " << number;
  }
  for (int number = kNouns + 1; number <= kNounSlots; ++number) {
    EXPECT_EQ(state.questionLog.line(number), "") << "line " << number;
  }
  EXPECT_EQ(state.questionNumber, kNouns + 1);
  EXPECT_EQ(state.roster.students[1].score, oracle.score);
  EXPECT_EQ(state.roster.currentStudent, 1);
  EXPECT_EQ(tc.frontend.now(), oracle.counts);
  EXPECT_EQ(tc.frontend.bells(), oracle.bells);

  const auto lists = ShownScreens(tc.out.str());
  ASSERT_EQ(lists.size(), static_cast<std::size_t>(kNouns));
  for (int number = 1; number <= kNouns; ++number) {
    const std::string row =
        "KOLPEN.0     SCORE: " + Printed(static_cast<int>(oracle.scoreAfter[number]));
    EXPECT_EQ(lists[number - 1][9].substr(0, row.size()), row) << "after noun " << number;
  }
  // Nothing was cleared for entry 96: the last score list still stands.
  EXPECT_EQ(tc.row(21), "PRESS ANY KEY TO CONTINUE.              ");
  EXPECT_EQ(tc.row(10).substr(0, 20), "KOLPEN.0     SCORE: ");
}

// The lesson writes its log with the scores file's marks and the reader takes them back by the
// same ones: the whole mixed lesson, saved and read again, gives every try, code and answer of
// the plan, the score and the roster.
TEST(LessonRun, TheSavedLessonReadsBackAsItWasAnswered) {
  ProgramState state = SignedInState("KOLPEN.0", kSpeedCount);
  state.roster.currentStudent = 0;
  const std::vector<NounPlan> plans = MixedPlans(state);
  TestConsole tc(LessonScript(plans));
  ASSERT_EQ(tc.run([&](Console& console) { RunQuestionLoop(console, state); }), -1) << tc.err.str();

  const std::string text = ScoresFileContent(state, "12-31-1996", "23:59:59");
  ScoresFileRecord record;
  const auto fault = ReadScoresFile(text, record);
  ASSERT_FALSE(fault.has_value()) << "line " << fault->lineNumber << ": " << fault->what;
  EXPECT_EQ(record.fileName, "BKOLPEN.VK1");
  EXPECT_EQ(record.date, "12-31-1996");
  EXPECT_EQ(record.time, "23:59:59");
  EXPECT_TRUE(record.hasStudent);
  EXPECT_EQ(record.loginName, "KOLPEN.0");
  EXPECT_EQ(record.classSection, "OPB");
  EXPECT_EQ(record.score, static_cast<long>(state.roster.students[1].score));

  const auto expectStep = [](const ChoiceStepMarks& marks, const std::vector<int>& places,
                             float rightCode, int number, const char* step) {
    std::array<int, 5> wrongCodes{};
    for (std::size_t i = 0; i + 1 < places.size(); ++i) ++wrongCodes[places[i]];
    EXPECT_EQ(marks.rightCode, static_cast<int>(rightCode)) << step << " of noun " << number;
    EXPECT_EQ(places.back(), marks.rightCode) << step << " of noun " << number;
    EXPECT_EQ(marks.wrongTries, static_cast<int>(places.size()) - 1)
        << step << " of noun " << number;
    EXPECT_EQ(marks.firstTryRight, places.size() == 1) << step << " of noun " << number;
    EXPECT_EQ(marks.wrongCodes, wrongCodes) << step << " of noun " << number;
  };
  for (int number = 1; number <= kNouns; ++number) {
    const NounRecord& noun = state.nounTable[number];
    const NounPlan& plan = plans[number - 1];
    const LogLineMarks& marks = record.lines[number];
    ASSERT_TRUE(marks.opened) << "noun " << number;
    EXPECT_EQ(marks.nounText, noun.singular + " " + noun.sentence) << "noun " << number;
    // A key while the spelling label rose chose code 1.
    std::vector<int> pronunciation = plan.pronunciationPlaces;
    if (pronunciation.front() == kKeyDuringRisingLabel) pronunciation.front() = 1;
    expectStep(marks.spelling, plan.spellingPlaces, noun.spelling, number, "spelling");
    expectStep(marks.pronunciation, pronunciation, noun.pronunciation, number, "pronunciation");
    EXPECT_TRUE(marks.finished()) << "noun " << number;
    EXPECT_EQ(marks.sentence.wrongTries, static_cast<int>(plan.sentenceLines.size()) - 1)
        << "noun " << number;
    EXPECT_EQ(marks.sentence.rightAnswer, FieldOf(plan.sentenceLines.back())) << "noun " << number;
    EXPECT_EQ(marks.sentence.firstTryRight, plan.sentenceLines.size() == 1) << "noun " << number;
  }
  for (int number = kNouns + 1; number <= kNounSlots; ++number) {
    EXPECT_FALSE(record.lines[number].opened) << "line " << number;
  }
}

struct ScoreEdgeCase {
  float scoreBefore = 0;
  NounPlan plan;
  float scoreAfter = 0;
};

// The floor rule at its edges: three wrong spelling choices and right answers after them keep 5
// at 5 but take 0 to 3; a score below 0 from the pronunciation or the sentence step stays below
// 0 until the next spelling screen.
TEST(LessonRun, ScoreRulesAtTheEdges) {
  const std::vector<ScoreEdgeCase> cases = {
      {5, {{1, 3, 4, 2}, {2}, {"MUSEUM"}, ""}, 5},
      {0, {{1, 3, 4, 2}, {2}, {"MUSEUM"}, ""}, 3},
      {0, {{2}, {1, 3, 4, 2}, {"X", "MUSEUM"}, ""}, -1},
      {0, {{2}, {2}, {"", "", "", "", "MUSEUM"}, ""}, -1},
      {-3, {{2}, {1, 2}, {"X", "X", "MUSEUM"}, ""}, 0},
  };
  for (const ScoreEdgeCase& c : cases) {
    ProgramState state = SignedInState("KOLPEN.0", kSpeedCount);
    state.nounTable[2].singular = "EOF";  // a lesson of MUSEUM alone
    state.roster.students[1].score = c.scoreBefore;
    // The score list after the question, and the spelling screen of a second lesson run on it.
    TestConsole tc(QuestionScript(c.plan, true) + "await @19,2 XXXXX\nshow\n");
    int status = tc.run([&](Console& console) { RunQuestionLoop(console, state); });
    ASSERT_EQ(status, -1) << tc.err.str();
    EXPECT_EQ(state.roster.students[1].score, c.scoreAfter) << c.scoreBefore;
    state.nounTable[2].singular = "CLASS";
    state.nounTable[3].singular = "EOF";
    status = tc.run([&](Console& console) {
      state.questionNumber = 2;
      RunSpellingStep(console, state);
    });
    EXPECT_EQ(status, 3);  // the script is over at the marker
    const auto screens = ShownScreens(tc.out.str());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0][9].substr(0, 23),
              "KOLPEN.0     SCORE: " + Printed(static_cast<int>(c.scoreAfter)))
        << c.scoreBefore;
    EXPECT_EQ(screens[1][0].substr(14, 10),
              "SCORE: " + Printed(std::max(0, static_cast<int>(c.scoreAfter))))
        << c.scoreBefore;
  }
}

// ---- F10 during a question. ----

struct Snapshot {
  bool taken = false;
  int questionNumber = 0;
  std::vector<std::string> lines;  // 1 to 3
  float score = 0;
  long long counts = 0;
};

struct StopCase {
  std::string what;
  std::string script;  // after the first noun, answered right at once
  int questionNumber = 0;
  std::string line2;  // the second noun's line after its opening
  float score = 0;
  long long counts = 0;
};

const std::string kOpening2 = " 2. CLASS THERE ARE NO ------- TODAY. ";
const std::string kLine1 = " 1. MUSEUM WE ARE GOING TO A -----.   2 RIGHT// 2 RIGHT//MUSEUM RIGHT";

// F10 stops the lesson at once wherever it is, also in a pause, the marker's rest, the rising
// label and the waits; a line being typed is finished first. The log and the score keep what they
// hold at that moment: after a wrong spelling choice the line ends in the code and its blank while
// "WRONG" flashes, and in "WRONG//" once the choice is marked.
TEST(LessonRun, F10StopsAtOnceAndTheLogKeepsWhatItHad) {
  // The first noun ends at 140000 with a score of 3; CLASS's spelling marker starts at 141000.
  const std::vector<StopCase> cases = {
      {"build pause", "wait 500\nkey F10\n", 2, "", 3, 140500},
      {"marker rest", "await @19,2 XXXXX\nwait 100\nkey F10\n", 2, "", 3, 141100},
      {"wrong spelling flashes", StopMarkerAt(2) + "wait 100\nkey F10\n", 2, " 2 ", 3, 148100},
      {"pause after the wrong mark", StopMarkerAt(2) + "wait 3500\nkey F10\n", 2, " 2 WRONG//", 2,
       151500},
      {"next spelling try",
       StopMarkerAt(2) + "await @15,10 WRONG\nwait 4001\n" +
           "await @19,2 XXXXX\nwait 10\nkey F10\n",
       2, " 2 WRONG//", 2, 153010},
      {"rising spelling label", StopMarkerAt(1) + "wait 100\nkey F10\n", 2, " 1 ", 3, 141100},
      {"pronunciation marker",
       StopMarkerAt(1) + "await @6,9 PRONUNCIATION\nawait @19,2 XXXXX\nwait 10\nkey F10\n", 2,
       " 1 RIGHT//", 4, 183010},
      {"CORRECT pause",
       StopMarkerAt(1) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(3) +
           "await @5,10 CORRECT\nwait 4999\nkey F10\n",
       2, " 1 RIGHT// 3 RIGHT//", 5, 243999},
      {"typing the answer",
       StopMarkerAt(1) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(3) +
           "await @21,1   AND COMPLETE\ntype CLAS\nkey F10\ntype SES\nkey Enter\n",
       2, " 1 RIGHT// 3 RIGHT//", 5, 244000},
      {"wrong answer flashes",
       StopMarkerAt(1) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(3) +
           "await @21,1   AND COMPLETE\ntype CLASS\nkey Enter\nwait 100\nkey F10\n",
       2, " 1 RIGHT// 3 RIGHT//CLASS WRONG", 4, 244100},
      {"answer hint",
       StopMarkerAt(1) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(3) +
           "await @21,1   AND COMPLETE\ntype CLASS\nkey Enter\nawait THESE LETTERS\nkey F10\n"
           "key Enter\n",
       2, " 1 RIGHT// 3 RIGHT//CLASS WRONG", 4, 249000},
      {"pause after the hint",
       StopMarkerAt(1) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(3) +
           "await @21,1   AND COMPLETE\ntype CLASS\nkey Enter\nawait THESE LETTERS\nkey Enter\n"
           "wait 100\nkey F10\n",
       2, " 1 RIGHT// 3 RIGHT//CLASS WRONG", 4, 249100},
      {"completed sentence",
       StopMarkerAt(1) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(3) +
           "await @21,1   AND COMPLETE\ntype CLASSES\nkey Enter\nwait 20000\nkey F10\n",
       2, " 1 RIGHT// 3 RIGHT//CLASSES RIGHT", 6, 264000},
      {"Enter wait",
       StopMarkerAt(1) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(3) +
           "await @21,1   AND COMPLETE\ntype CLASSES\nkey Enter\nawait PRESS <ENTER>\nkey F10\n"
           "key Enter\n",
       2, " 1 RIGHT// 3 RIGHT//CLASSES RIGHT", 6, 280000},
      {"score list",
       StopMarkerAt(1) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(3) +
           "await @21,1   AND COMPLETE\ntype CLASSES\nkey Enter\nawait PRESS <ENTER>\nkey Enter\n"
           "await PRESS ANY KEY TO CONTINUE\nkey F10\n",
       2, " 1 RIGHT// 3 RIGHT//CLASSES RIGHT", 6, 280000},
  };
  for (const StopCase& c : cases) {
    ProgramState state = SignedInState("KOLPEN.0", kSpeedCount);
    TestConsole tc(QuestionScript(RightAtFirstTry(state.nounTable[1])) + c.script);
    Snapshot stopped;
    int stops = 0;
    const int status = tc.run([&](Console& console) {
      console.runUnderHotKey(
          keys::F10,
          [&] {
            ++stops;
            stopped = {
                true,
                state.questionNumber,
                {state.questionLog.line(1), state.questionLog.line(2), state.questionLog.line(3)},
                state.roster.students[1].score,
                tc.frontend.now()};
            console.end();
          },
          [&] { RunQuestionLoop(console, state); });
    });
    EXPECT_EQ(status, 0) << c.what << tc.err.str();
    ASSERT_TRUE(stopped.taken) << c.what;
    EXPECT_EQ(stops, 1) << c.what;
    EXPECT_EQ(stopped.questionNumber, c.questionNumber) << c.what;
    EXPECT_EQ(stopped.lines[0], kLine1) << c.what;
    EXPECT_EQ(stopped.lines[1], kOpening2 + c.line2) << c.what;
    EXPECT_EQ(stopped.lines[2], "") << c.what;
    EXPECT_EQ(stopped.score, c.score) << c.what;
    EXPECT_EQ(stopped.counts, c.counts) << c.what;
  }
}

// A score below 0 from wrong pronunciation choices is what the stop finds.
TEST(LessonRun, F10AfterWrongPronunciationChoicesKeepsTheNegativeScore) {
  ProgramState state = SignedInState("KOLPEN.0", kSpeedCount);
  // MUSEUM: spelling "S" right at 8000, then "S" twice for a "Z".
  TestConsole tc(StopMarkerAt(2) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(1) +
                 "await @15,10 WRONG\nwait 3000\n" + StopMarkerAt(1) +
                 "await @15,10 WRONG\nwait 3000\nawait @19,2 XXXXX\nwait 10\nkey F10\n");
  Snapshot stopped;
  const int status = tc.run([&](Console& console) {
    console.runUnderHotKey(
        keys::F10,
        [&] {
          stopped = {true,
                     state.questionNumber,
                     {state.questionLog.line(1), state.questionLog.line(2)},
                     state.roster.students[1].score,
                     tc.frontend.now()};
          console.end();
        },
        [&] { RunQuestionLoop(console, state); });
  });
  EXPECT_EQ(status, 0) << tc.err.str();
  ASSERT_TRUE(stopped.taken);
  EXPECT_EQ(stopped.questionNumber, 1);
  EXPECT_EQ(stopped.lines[0],
            " 1. MUSEUM WE ARE GOING TO A -----.   2 RIGHT// 1 WRONG// 1 WRONG//");
  EXPECT_EQ(stopped.lines[1], "");
  EXPECT_EQ(stopped.score, -1);
  EXPECT_EQ(stopped.counts, 8000 + 6 * kSpeedCount + 3000 + 3000 + 10);
}

// ---- The real program. ----

// The same mixed lesson through the real program after the sign-in: at the end of the list the
// scores file holds the 95 log lines the rules give, in order, each ending in CR LF, and then the
// five empty lines of the entries after them.
TEST(LessonRun, RealProgramWritesTheLogLines) {
  ProgramState state = SignedInState("KOLPEN.0", kSpeedCount);
  const std::vector<NounPlan> plans = MixedPlans(state);
  const Oracle oracle = Expect(state, plans);
  const ScriptRun run = RunLexomar(SignInScript() + LessonScript(plans));
  EXPECT_TRUE(run.exitStatus == 3 || run.exitStatus == 0) << run.exitStatus << run.err;
  std::filesystem::path scores;
  for (const auto& entry : std::filesystem::directory_iterator(run.folder)) {
    if (entry.path().extension() == ".VK1") scores = entry.path();
  }
  ASSERT_FALSE(scores.empty()) << "no scores file in " << run.folder << "\n" << run.err;
  const std::string bytes = run.file(scores.filename().string());
  std::size_t from = 0;
  for (int number = 1; number <= kNouns; ++number) {
    const std::string wanted = "\r\n" + oracle.lines[number] + "\r\n";
    const std::size_t at = bytes.find(wanted, from);
    ASSERT_NE(at, std::string::npos) << "line " << number << ": " << oracle.lines[number];
    from = at + wanted.size() - 2;
  }
  EXPECT_EQ(bytes.substr(from), std::string("\r\n") + "\r\n\r\n\r\n\r\n\r\n");
}

}  // namespace
}  // namespace lexomar::test
