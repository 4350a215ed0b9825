// SPDX-License-Identifier: GPL-3.0-or-later
// The sentence step and the answer hint on the test console: the sentence screen with its rule,
// the judging of typed lines, the flashes and the hint screen count by count, the completed
// sentence with the blanking prints, the Enter wait, the score list and the key wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/answer_texts.h"
#include "lesson/question_steps.h"
#include "support/lesson_script.h"
#include "support/script_run.h"
#include "support/test_console.h"

namespace lexomar::test {
namespace {

ProgramState StateAt(int questionNumber, float score) {
  ProgramState state = SignedInState("KOLPEN.0", 7000);
  state.questionNumber = questionNumber;
  state.roster.students[1].score = score;
  return state;
}

std::vector<Placement> SentenceScreen(const ProgramState& state, int shownScore,
                                      const std::string& typed) {
  const NounRecord& noun = state.nounTable[state.questionNumber];
  return {{1, 1, state.roster.students[1].loginName},
          {1, 15, "SCORE: " + Printed(shownScore)},
          {3, 10, "WORD # " + Printed(state.questionNumber)},
          {5, 15, noun.singular},
          {10, 1, noun.sentence},
          {20, 1, "WRITE THE CORRECT FORM OF THIS WORD "},
          {21, 1, "  AND COMPLETE THE SENTENCE."},
          {22, 1, "? " + typed}};
}

std::vector<Placement> With(std::vector<Placement> placements, const Placement& more) {
  placements.push_back(more);
  return placements;
}

// The rule along pixel row 12, across the whole width.
const Drawing kRule = PixelRow(12, 0, 319, 2);

// The sentence, wrapping onto row 11 when it is longer than a row, under the header, with the
// colour-2 rule on pixel row 12; the line input's "? " on row 22.
TEST(SentenceStep, SentenceScreen) {
  for (const int questionNumber : {2, 1, 48, 79}) {
    const auto folder = FreshFolder("sentence-screen-" + std::to_string(questionNumber));
    ProgramState state = StateAt(questionNumber, 4);
    const NounRecord& noun = state.nounTable[questionNumber];
    TestConsole tc("await @21,1   AND COMPLETE\nshow\npng " + (folder / "sentence.png").string() +
                   "\n" + SentenceScript({noun.blankWord}));
    ASSERT_EQ(tc.run([&](Console& console) { RunSentenceStep(console, state); }), -1)
        << questionNumber << tc.err.str();
    const auto screens = ShownScreens(tc.out.str());
    ASSERT_EQ(screens.size(), 1u);
    const auto expected = ScreenOf(SentenceScreen(state, 4, ""));
    EXPECT_TRUE(RowsAre(screens[0], expected)) << questionNumber;
    EXPECT_EQ(ShownCounts(tc.out.str())[0], "-- counts 0 bells 0");
    const auto pixels = PixelsOfPng(folder / "sentence.png", tc.store);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_TRUE(PixelsMatch(*pixels, ExpectedPixels(expected, kRule))) << questionNumber;
  }
  // The one sentence of 60 characters: its four blanks before SIDEWALKS end row 10.
  ProgramState state = StateAt(79, 0);
  ASSERT_EQ(state.nounTable[79].sentence.size(), 60u);
  const auto rows = ScreenOf(SentenceScreen(state, 0, ""));
  EXPECT_EQ(rows[9], "CITY ------ PLAN THE STREETS AND THE    ");
  EXPECT_EQ(rows[10], "SIDEWALKS OF A CITY.                    ");
}

struct JudgeCase {
  std::string typed;
  std::string logged;  // what the step takes from the typed line
  bool right = false;
};

// The typed line's first field against the blank word, byte for byte; every try is logged as the
// field, a blank and WRONG or RIGHT, and a wrong one is followed by the right word.
TEST(SentenceStep, JudgesTheTypedField) {
  const std::string longLine = "CLASSES" + std::string(248, 'X');
  const std::vector<std::pair<std::string, std::vector<JudgeCase>>> nouns = {
      {"CLASS",
       {
           {"CLASSES", "CLASSES", true},
           {"classes", "classes", false},
           {"Classes", "Classes", false},
           {"CLASSES ", "CLASSES ", false},
           {"   CLASSES", "CLASSES", true},
           {"\tCLASSES", "CLASSES", true},
           {"CLASSES,AND MORE TEXT", "CLASSES", true},
           {"CLASSES, ", "CLASSES", true},
           {"CLASSES ,X", "CLASSES ", false},
           {",CLASSES", "", false},
           {"", "", false},
           {"     ", "", false},
           {"CLASS", "CLASS", false},
           {"\"CLASSES\"", "CLASSES", true},
           {"\"CLASSES, X\"", "CLASSES, X", false},
           {"CLA\"SSES", "CLA\"SSES", false},
           {longLine, longLine, false},
           {std::string(300, 'Q'), std::string(255, 'Q'), false},
       }},
      {"ICE CREAM",
       {
           {"ICE CREAM", "ICE CREAM", true},
           {"ICE  CREAM", "ICE  CREAM", false},
           {"ICECREAM", "ICECREAM", false},
           {"ice cream", "ice cream", false},
       }},
  };
  ASSERT_EQ(longLine.size(), 255u);
  for (const auto& [singular, cases] : nouns) {
    for (const JudgeCase& c : cases) {
      ProgramState state = StateAt(0, 2);
      state.questionNumber = NounNumberOf(state, singular);
      ASSERT_NE(state.questionNumber, 0) << singular;
      const std::string blankWord = state.nounTable[state.questionNumber].blankWord;
      std::vector<std::string> lines = {c.typed};
      if (!c.right) lines.push_back(blankWord);
      TestConsole tc(SentenceScript(lines));
      ASSERT_EQ(tc.run([&](Console& console) { RunSentenceStep(console, state); }), -1)
          << c.typed << tc.err.str();
      const std::string expected =
          c.logged + (c.right ? " RIGHT" : " WRONG" + blankWord + " RIGHT");
      EXPECT_EQ(state.questionLog.line(state.questionNumber), expected) << c.typed;
      EXPECT_EQ(state.roster.students[1].score, c.right ? 3 : 2) << c.typed;
      EXPECT_EQ(tc.frontend.bells(), c.right ? 0 : 1) << c.typed;
    }
  }
}

struct WrongCase {
  std::string singular;
  std::string typed;
  std::string hintLetters;
};

// A wrong try: the bell at once, five flashes of 500 and 500 counts, the hint screen with its
// letters and its input from column 33 of row 16, a pause of 5000 on the cleared screen, and the
// sentence asked again with the score one lower.
TEST(SentenceStep, WrongTryCountByCount) {
  const std::vector<WrongCase> cases = {
      {"CLASS", "CLASS", "CSLASSE"},
      {"ICE CREAM", "ICE  CREAM", "IMCE CREA"},
      {"MUSEUM", "", "MMUSEU"},
      {"BOY", "BOYS", "BYO"},
  };
  for (const WrongCase& c : cases) {
    ProgramState state = StateAt(0, 0);
    state.questionNumber = NounNumberOf(state, c.singular);
    ASSERT_NE(state.questionNumber, 0) << c.singular;
    const std::string blankWord = state.nounTable[state.questionNumber].blankWord;
    const auto asked = SentenceScreen(state, 0, c.typed);
    std::vector<std::pair<long long, std::vector<Placement>>> moments = {
        {0, With(asked, {15, 10, "WRONG"})}};
    for (int flash = 0; flash < 5; ++flash) {
      moments.push_back({1000 * flash + 250, With(asked, {15, 10, "WRONG"})});
      moments.push_back({1000 * flash + 750, asked});
    }
    std::string script = "await @21,1   AND COMPLETE\n" +
                         (c.typed.empty() ? "" : "type " + c.typed + "\n") + "key Enter\nshow\n";
    for (std::size_t i = 1; i < moments.size(); ++i) {
      script += "wait " + std::to_string(moments[i].first - moments[i - 1].first) + "\nshow\n";
    }
    script += "await THESE LETTERS\nshow\ntype 12AB\nshow\nkey Enter\nwait 2500\nshow\n" +
              std::string("await @21,1   AND COMPLETE\nshow\n") + SentenceScript({blankWord});
    TestConsole tc(script);
    ASSERT_EQ(tc.run([&](Console& console) { RunSentenceStep(console, state); }), -1)
        << c.singular << tc.err.str();
    const auto screens = ShownScreens(tc.out.str());
    const auto counts = ShownCounts(tc.out.str());
    ASSERT_EQ(screens.size(), moments.size() + 4) << c.singular;
    for (std::size_t i = 0; i < moments.size(); ++i) {
      EXPECT_TRUE(RowsAre(screens[i], ScreenOf(moments[i].second)))
          << c.singular << " at " << moments[i].first;
      EXPECT_EQ(counts[i], "-- counts " + std::to_string(moments[i].first) + " bells 1");
    }
    const std::vector<Placement> hint = {{10, 1, "THE CORRECT ANSWER HAS THESE LETTERS:"},
                                         {13, 10, c.hintLetters},
                                         {16, 1, "PRESS RETURN/ENTER TO CONTINUE? "}};
    const std::size_t at = moments.size();
    EXPECT_TRUE(RowsAre(screens[at], ScreenOf(hint))) << c.singular;
    EXPECT_EQ(counts[at], "-- counts 5000 bells 1");
    EXPECT_TRUE(RowsAre(screens[at + 1], ScreenOf(With(hint, {16, 33, "12AB"})))) << c.singular;
    EXPECT_TRUE(RowsAre(screens[at + 2], ScreenOf({}))) << c.singular;
    EXPECT_EQ(counts[at + 2], "-- counts 7500 bells 1");
    EXPECT_TRUE(RowsAre(screens[at + 3], ScreenOf(SentenceScreen(state, -1, "")))) << c.singular;
    EXPECT_EQ(counts[at + 3], "-- counts 10000 bells 1");
    EXPECT_EQ(state.questionLog.line(state.questionNumber),
              c.typed + " WRONG" + blankWord + " RIGHT");
    EXPECT_EQ(state.roster.students[1].score, 0);
  }
}

struct RightCase {
  int questionNumber = 0;
  int score = 0;
};

// After a right answer: the word at row 12, "CORRECT", the login name again at row 5, the new
// score, the completed sentence over the blanked rows 10 and 11, for 36000 counts; then rows 17
// to 21 and the first 11 columns of row 22 blanked, the Enter wait, and the score list with its
// key wait.
TEST(SentenceStep, RightAnswerScreens) {
  // NAME completes shorter than its sentence, WASTEBASKET's typed line is longer than the 11
  // columns that the blanking takes from row 22, PLANNERS completes over two rows.
  const std::vector<RightCase> cases = {{4, 3}, {7, 0}, {79, -2}};
  for (const RightCase& c : cases) {
    const auto folder = FreshFolder("sentence-right-" + std::to_string(c.questionNumber));
    ProgramState state = StateAt(c.questionNumber, static_cast<float>(c.score));
    const NounRecord& noun = state.nounTable[c.questionNumber];
    const std::string login = state.roster.students[1].loginName;
    TestConsole tc("await @21,1   AND COMPLETE\ntype " + noun.blankWord +
                   "\nkey Enter\nshow\npng " + (folder / "completed.png").string() +
                   "\nwait 35999\nshow\nawait PRESS <ENTER>\nshow\ntype 7\nkey Enter\n"
                   "await PRESS ANY KEY TO CONTINUE\nshow\nkey Space\n");
    ASSERT_EQ(tc.run([&](Console& console) { RunSentenceStep(console, state); }), -1)
        << c.questionNumber << tc.err.str();
    const auto screens = ShownScreens(tc.out.str());
    const auto counts = ShownCounts(tc.out.str());
    ASSERT_EQ(screens.size(), 4u);

    const std::string completed = CompleteSentence(noun.sentence, noun.blankWord);
    const std::vector<Placement> kept = {{1, 1, login},
                                         {1, 15, "SCORE: " + Printed(c.score + 1)},
                                         {3, 10, "WORD # " + Printed(c.questionNumber)},
                                         {5, 1, login},
                                         {5, 15, noun.singular},
                                         {10, 1, completed},
                                         {12, 10, noun.blankWord},
                                         {15, 10, "CORRECT"}};
    std::vector<Placement> shown = kept;
    shown.push_back({20, 1, "WRITE THE CORRECT FORM OF THIS WORD "});
    shown.push_back({21, 1, "  AND COMPLETE THE SENTENCE."});
    shown.push_back({22, 1, "? " + noun.blankWord});
    EXPECT_TRUE(RowsAre(screens[0], ScreenOf(shown))) << c.questionNumber;
    EXPECT_EQ(counts[0], "-- counts 0 bells 0");
    EXPECT_TRUE(RowsAre(screens[1], ScreenOf(shown))) << c.questionNumber;
    EXPECT_EQ(counts[1], "-- counts 35999 bells 0");
    const auto pixels = PixelsOfPng(folder / "completed.png", tc.store);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_TRUE(PixelsMatch(*pixels, ExpectedPixels(ScreenOf(shown), kRule))) << c.questionNumber;

    std::vector<Placement> blanked = kept;
    const std::string typedRow = "? " + noun.blankWord;
    if (typedRow.size() > 11) blanked.push_back({22, 12, typedRow.substr(11)});
    blanked.push_back({20, 1, "PRESS <ENTER> PLEASE."});
    blanked.push_back({21, 1, "? "});
    EXPECT_TRUE(RowsAre(screens[2], ScreenOf(blanked))) << c.questionNumber;
    EXPECT_EQ(counts[2], "-- counts 36000 bells 0");

    const std::vector<Placement> list = {{10, 1, login + "     SCORE: " + Printed(c.score + 1)},
                                         {21, 1, "PRESS ANY KEY TO CONTINUE."}};
    EXPECT_TRUE(RowsAre(screens[3], ScreenOf(list))) << c.questionNumber;
    EXPECT_EQ(counts[3], "-- counts 36000 bells 0");

    EXPECT_EQ(state.questionLog.line(c.questionNumber), noun.blankWord + " RIGHT");
    EXPECT_EQ(state.roster.students[1].score, c.score + 1);
    EXPECT_EQ(state.roster.currentStudent, 1);
    EXPECT_EQ(tc.frontend.now(), 36000);
  }
  // The blanking shows where the completion is shorter than the sentence: "WHAT IS YOUR ------?"
  // would otherwise keep its question mark in column 20.
  ProgramState state = StateAt(4, 0);
  EXPECT_EQ(CompleteSentence(state.nounTable[4].sentence, state.nounTable[4].blankWord),
            "WHAT IS YOUR NAME ?");
}

// The 60 blanks take row 10 from column 10 and row 11 up to column 29, no more and no less: on a
// sentence of 75 characters, whose completion is short, only the end of the sentence from column
// 30 of row 11 stays.
TEST(SentenceStep, BlankingBeforeTheCompletedSentence) {
  ProgramState state = StateAt(4, 0);
  NounRecord& noun = state.nounTable[4];
  noun.sentence = "A " + std::string(62, '-') + " END OF IT.";
  ASSERT_EQ(noun.sentence.size(), 75u);
  TestConsole tc("await @21,1   AND COMPLETE\ntype NAME\nkey Enter\nshow\n" + SentenceScript({}));
  EXPECT_EQ(tc.run([&](Console& console) { RunSentenceStep(console, state); }), 3) << tc.err.str();
  const auto screens = ShownScreens(tc.out.str());
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0][9], "A NAME  END OF IT.                      ");
  EXPECT_EQ(screens[0][10], std::string(29, ' ') + "OF IT." + std::string(5, ' '));
}

// The score list waits for a key however long it takes, and any key ends the wait; the line
// typed at the Enter wait is thrown away.
TEST(SentenceStep, AnyKeyEndsTheScoreList) {
  for (const std::string name : {"Space", "A", "7", "Enter", "Esc", "F1", "Left"}) {
    ProgramState state = StateAt(2, 0);
    TestConsole tc(
        "await @21,1   AND COMPLETE\ntype CLASSES\nkey Enter\nawait PRESS <ENTER>\n"
        "type ANY TEXT, 12\nkey Enter\nawait PRESS ANY KEY TO CONTINUE\nwait 50000\nkey " +
        name + "\n");
    EXPECT_EQ(tc.run([&](Console& console) { RunSentenceStep(console, state); }), -1) << name;
    EXPECT_EQ(state.questionLog.line(2), "CLASSES RIGHT") << name;
    EXPECT_EQ(tc.frontend.now(), 36000 + 50000) << name;
  }
}

}  // namespace
}  // namespace lexomar::test
