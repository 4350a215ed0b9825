// SPDX-License-Identifier: GPL-3.0-or-later
// The pronunciation step on the test console, where it differs from the spelling step: the screen
// with its prompts printed again after the drawing, the "CORRECT" screen and its pause, no pause
// and no floor rule after a wrong choice, and no draining of the keyboard, so that a key typed
// while the spelling label rises chooses "S".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/question_steps.h"
#include "support/lesson_script.h"
#include "support/script_run.h"
#include "support/test_console.h"

namespace lexomar::test {
namespace {

constexpr int kSpeedCount = 7000;

ProgramState StateAt(int questionNumber, const std::string& loginName, float score) {
  ProgramState state = SignedInState(loginName, kSpeedCount);
  state.questionNumber = questionNumber;
  state.roster.students[1].score = score;
  return state;
}

std::vector<Placement> PronunciationScreen(const ProgramState& state, int shownScore, int place) {
  return {{1, 1, state.roster.students[1].loginName},
          {1, 15, "SCORE: " + Printed(shownScore)},
          {3, 10, "WORD # " + Printed(state.questionNumber)},
          {5, 1, "PRESS ANY KEY TO CHOOSE THE CORRECT  "},
          {6, 1, "        PRONUNCIATION"},
          {10, 15, state.nounTable[state.questionNumber].plural},
          {19, MarkerColumn(place), "XXXXX"},
          {20, 1, state.fixedTexts.pronunciationChoiceRow}};
}

std::vector<Placement> With(std::vector<Placement> placements, const Placement& more) {
  placements.push_back(more);
  return placements;
}

// The frame (90, 65) to (220, 85) in colour 1 less the three pixels of its corner on pixel row 65
// that the background-coloured line clears as it leaves (it rises 55 in 270), and the colour-2
// rule on pixel row 10 from the left edge to x = 300. The same line crosses the prompt rows 5 and
// 6; they are printed again after the drawing, so their glyphs stand whole.
Drawing PronunciationDrawing() {
  return Joined(Without(Outline(90, 65, 220, 85, 1), {{220, 65}, {219, 65}, {218, 65}}),
                PixelRow(10, 0, 300, 2));
}

struct ScreenCase {
  int questionNumber = 0;
  std::string loginName;
  int score = 0;
};

// The screen stands with the marker on its first place at once; after the right choice and the
// rising label "CORRECT" stands alone at row 5, column 10 for 5000 counts.
TEST(PronunciationStep, ScreenAndCorrect) {
  const std::vector<ScreenCase> cases = {
      {2, "KOLPEN.0", 1},
      {7, "ABCDEFGH", -2},  // no floor rule here
      {13, "EVA", 5},
  };
  for (const ScreenCase& c : cases) {
    const auto folder = FreshFolder("pronunciation-screen-" + std::to_string(c.questionNumber));
    ProgramState state = StateAt(c.questionNumber, c.loginName, static_cast<float>(c.score));
    const int code = static_cast<int>(state.nounTable[c.questionNumber].pronunciation);
    TestConsole tc("await @19,2 XXXXX\nshow\npng " + (folder / "screen.png").string() + "\n" +
                   StopMarkerAt(code) + "await @5,10 CORRECT\nshow\npng " +
                   (folder / "correct.png").string() + "\nwait 4999\nshow\n");
    ASSERT_EQ(tc.run([&](Console& console) { RunPronunciationStep(console, state); }), -1)
        << c.questionNumber << tc.err.str();
    const auto screens = ShownScreens(tc.out.str());
    const auto counts = ShownCounts(tc.out.str());
    ASSERT_EQ(screens.size(), 3u);
    const auto screen = ScreenOf(PronunciationScreen(state, c.score, 1));
    const auto correct = ScreenOf({{5, 10, "CORRECT"}});
    EXPECT_TRUE(RowsAre(screens[0], screen)) << c.questionNumber;
    EXPECT_EQ(counts[0], "-- counts 0 bells 0");
    const long long correctAt = (code - 1) * kSpeedCount + 6 * kSpeedCount;
    EXPECT_TRUE(RowsAre(screens[1], correct)) << c.questionNumber;
    EXPECT_EQ(CountsOf(counts[1]), correctAt);
    EXPECT_TRUE(RowsAre(screens[2], correct)) << c.questionNumber;
    EXPECT_EQ(CountsOf(counts[2]), correctAt + 4999);
    EXPECT_EQ(tc.frontend.now(), correctAt + 5000);

    const auto screenPixels = PixelsOfPng(folder / "screen.png", tc.store);
    ASSERT_TRUE(screenPixels.has_value());
    EXPECT_TRUE(PixelsMatch(*screenPixels, ExpectedPixels(screen, PronunciationDrawing())))
        << c.questionNumber;
    const auto correctPixels = PixelsOfPng(folder / "correct.png", tc.store);
    ASSERT_TRUE(correctPixels.has_value());
    EXPECT_TRUE(PixelsMatch(*correctPixels, ExpectedPixels(correct, {}))) << c.questionNumber;

    EXPECT_EQ(state.roster.students[1].score, c.score + 1);
    EXPECT_EQ(state.questionLog.line(c.questionNumber), " " + std::to_string(code) + " RIGHT//");
  }
}

struct MomentCase {
  long long counts = 0;
  std::vector<Placement> screen;
  int bells = 0;
};

// Wrong choices: three flashes, the bell, and the screen rebuilt at once, with the score below 0
// shown as it is: -1, then -2. The next spelling screen shows it as 0.
TEST(PronunciationStep, WrongChoicesAndNegativeScores) {
  ProgramState state = StateAt(2, "KOLPEN.0", 0);  // CLASSES: "EZ"
  const auto first = PronunciationScreen(state, 0, 1);
  const std::vector<MomentCase> moments = {
      {0, With(first, {15, 10, "WRONG"}), 0},
      {250, With(first, {15, 10, "WRONG"}), 0},
      {750, first, 0},
      {1250, With(first, {15, 10, "WRONG"}), 0},
      {1750, first, 0},
      {2250, With(first, {15, 10, "WRONG"}), 0},
      {2999, first, 0},
      {3001, PronunciationScreen(state, -1, 1), 1},
  };
  std::string script = "await @19,2 XXXXX\nkey Space\nawait @15,10 WRONG\nshow\n";
  for (std::size_t i = 1; i < moments.size(); ++i) {
    script += "wait " + std::to_string(moments[i].counts - moments[i - 1].counts) + "\nshow\n";
  }
  // The second wrong choice on place 2 at 3000 + 7000; its screen is rebuilt at 13000.
  script += StopMarkerAt(2) + "await @15,10 WRONG\nwait 3001\nshow\n" + StopMarkerAt(3) +
            "await @5,10 CORRECT\n"
            // the spelling screen of the next try of this noun
            "await @19,2 XXXXX\nshow\n" +
            StopMarkerAt(1);
  TestConsole tc(script);
  ASSERT_EQ(tc.run([&](Console& console) {
    RunPronunciationStep(console, state);
    RunSpellingStep(console, state);
  }),
            -1)
      << tc.err.str();
  const auto screens = ShownScreens(tc.out.str());
  const auto counts = ShownCounts(tc.out.str());
  ASSERT_EQ(screens.size(), moments.size() + 2);
  for (std::size_t i = 0; i < moments.size(); ++i) {
    EXPECT_TRUE(RowsAre(screens[i], ScreenOf(moments[i].screen))) << moments[i].counts;
    EXPECT_EQ(CountsOf(counts[i]), moments[i].counts);
    EXPECT_EQ(BellsOf(counts[i]), moments[i].bells) << moments[i].counts;
  }
  EXPECT_TRUE(RowsAre(screens[moments.size()], ScreenOf(PronunciationScreen(state, -2, 1))));
  EXPECT_EQ(counts[moments.size()], "-- counts 13001 bells 2");
  // Right on place 3 at 13000 + 14000, the label, "CORRECT" for 5000, then the spelling screen.
  const long long spellingMarkerAt = 27000 + 6 * kSpeedCount + 5000 + 1000;
  EXPECT_EQ(CountsOf(counts.back()), spellingMarkerAt);
  EXPECT_NE(screens.back()[0].find("SCORE:  0 "), std::string::npos) << screens.back()[0];
  EXPECT_EQ(state.questionLog.line(2), " 1 WRONG// 2 WRONG// 3 RIGHT// 1 RIGHT//");
  EXPECT_EQ(state.roster.students[1].score, 1);  // -1 lifted to 0, then +1
  EXPECT_EQ(tc.frontend.bells(), 2);
}

struct EarlyKeyCase {
  std::string singular;
  std::string log;
  int bells = 0;
};

// A key typed while the spelling label still rises waits in the keyboard buffer; the
// pronunciation marker takes it as soon as it stands, on "S": right for DESKS, wrong otherwise.
TEST(PronunciationStep, KeyDuringRisingSpellingLabelChoosesS) {
  const std::vector<EarlyKeyCase> cases = {
      {"DESK", " 2 RIGHT// 1 RIGHT//", 0},
      {"CLASS", " 1 RIGHT// 1 WRONG// 3 RIGHT//", 1},
      {"FISH", " 4 RIGHT// 1 WRONG// 4 RIGHT//", 1},
  };
  for (const EarlyKeyCase& c : cases) {
    ProgramState state = SignedInState("KOLPEN.0", kSpeedCount);
    state.questionNumber = NounNumberOf(state, c.singular);
    ASSERT_NE(state.questionNumber, 0) << c.singular;
    const NounRecord& noun = state.nounTable[state.questionNumber];
    const int spelling = static_cast<int>(noun.spelling);
    const int pronunciation = static_cast<int>(noun.pronunciation);
    std::string script = StopMarkerAt(spelling) + "wait 1000\nkey A\n";
    if (pronunciation != 1) {
      script += "await @15,10 WRONG\nwait 3001\n" + StopMarkerAt(pronunciation);
    }
    TestConsole tc(script);
    ASSERT_EQ(tc.run([&](Console& console) {
      RunSpellingStep(console, state);
      RunPronunciationStep(console, state);
    }),
              -1)
        << c.singular << tc.err.str();
    EXPECT_EQ(state.questionLog.line(state.questionNumber), c.log) << c.singular;
    EXPECT_EQ(tc.frontend.bells(), c.bells) << c.singular;
    // The pronunciation screen stands six rests after the spelling choice and takes the key at
    // once; a wrong "S" costs the flashes and the marker's way to the right place.
    const long long pronunciationAt = 1000 + (spelling - 1) * kSpeedCount + 6 * kSpeedCount;
    const long long rightAt = pronunciation == 1
                                  ? pronunciationAt
                                  : pronunciationAt + 3000 + (pronunciation - 1) * kSpeedCount;
    EXPECT_EQ(tc.frontend.now(), rightAt + 6 * kSpeedCount + 5000) << c.singular;
  }
}

}  // namespace
}  // namespace lexomar::test
