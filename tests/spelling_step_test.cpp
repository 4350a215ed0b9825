// SPDX-License-Identifier: GPL-3.0-or-later
// The spelling step on the test console: the screen while it is built and when the marker runs,
// to the row, column and pixel; the wrong choice's flashes, bell and pauses count by count; the
// floor rule; and the keys that the step throws away before the marker starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/question_steps.h"
#include "state/credits.h"
#include "support/lesson_script.h"
#include "support/script_run.h"
#include "support/test_console.h"

namespace lexomar::test {
namespace {

constexpr int kSpeedCount = 7000;
const std::string kPrompt = "PRESS ANY KEY TO CHOOSE THE RIGHT PLURAL";

ProgramState StateAt(int questionNumber, const std::string& loginName, float score) {
  ProgramState state = SignedInState(loginName, kSpeedCount);
  state.questionNumber = questionNumber;
  state.roster.students[1].score = score;
  return state;
}

// What stands while the 1000-count pause runs: the header, the singular and the credit line.
std::vector<Placement> WhileBuilding(const ProgramState& state, int shownScore) {
  const Student& student = state.roster.students[1];
  return {{1, 1, student.loginName},
          {1, 15, "SCORE: " + Printed(shownScore)},
          {3, 10, "WORD # " + Printed(state.questionNumber)},
          {10, 15, state.nounTable[state.questionNumber].singular},
          {21, 1, std::string(kSpellingCreditLine)}};
}

// The finished screen with the marker on `place`.
std::vector<Placement> Finished(const ProgramState& state, int shownScore, int place) {
  std::vector<Placement> placements = WhileBuilding(state, shownScore);
  placements.push_back({5, 1, kPrompt});
  placements.push_back({6, 11, "SPELLING/WRITING"});
  placements.push_back({19, MarkerColumn(place), "XXXXX"});
  placements.push_back({20, 1, state.fixedTexts.spellingChoiceRow});
  return placements;
}

std::vector<Placement> With(std::vector<Placement> placements, const Placement& more) {
  placements.push_back(more);
  return placements;
}

// The frame (100, 65) to (230, 85) in colour 1, less the corner where the background-coloured
// line starts: on its way up and to the left that line keeps to pixel row 65 for x = 230, 229 and
// 228 (its rise of 55 in 270 puts it at 64.80 and 64.59 there, at 64.39 at x = 227, with no ties
// near the corner), and clears them. Then the colour-2 rule on pixel row 10 from the left edge to
// x = 310.
Drawing SpellingDrawing() {
  return Joined(Without(Outline(100, 65, 230, 85, 1), {{230, 65}, {229, 65}, {228, 65}}),
                PixelRow(10, 0, 310, 2));
}

TEST(SpellingStep, CreditLineFitsOneRow) {
  EXPECT_FALSE(kSpellingCreditLine.empty());
  EXPECT_LE(kSpellingCreditLine.size(), 40u);
}

struct ScreenCase {
  int questionNumber = 0;
  std::string loginName;
  float score = 0;
  int shownScore = 0;  // after the floor rule
};

// While the 1000-count pause runs only the header, the singular and the credit line stand, and
// nothing is drawn; then the whole screen with the frame, the rule and the prompts printed over
// the background-coloured line, and the marker on its first place at count 1000.
TEST(SpellingStep, ScreenWhileBuiltAndFinished) {
  const std::vector<ScreenCase> cases = {
      {1, "KOLPEN.0", 0, 0},
      {7, "ABCDEFGH", 12, 12},
      {79, "EVA", -3, 0},
  };
  for (const ScreenCase& c : cases) {
    const auto folder = FreshFolder("spelling-screen-" + std::to_string(c.questionNumber));
    ProgramState state = StateAt(c.questionNumber, c.loginName, c.score);
    const int spelling = static_cast<int>(state.nounTable[c.questionNumber].spelling);
    TestConsole tc("wait 500\nshow\npng " + (folder / "building.png").string() +
                   "\nawait @19,2 XXXXX\nshow\npng " + (folder / "finished.png").string() + "\n" +
                   StopMarkerAt(spelling));
    ASSERT_EQ(tc.run([&](Console& console) { RunSpellingStep(console, state); }), -1)
        << c.questionNumber << tc.err.str();
    const auto screens = ShownScreens(tc.out.str());
    const auto counts = ShownCounts(tc.out.str());
    ASSERT_EQ(screens.size(), 2u);
    const auto building = ScreenOf(WhileBuilding(state, c.shownScore));
    const auto finished = ScreenOf(Finished(state, c.shownScore, 1));
    EXPECT_TRUE(RowsAre(screens[0], building)) << c.questionNumber;
    EXPECT_TRUE(RowsAre(screens[1], finished)) << c.questionNumber;
    EXPECT_EQ(counts[0], "-- counts 500 bells 0");
    EXPECT_EQ(counts[1], "-- counts 1000 bells 0");

    const auto buildingPixels = PixelsOfPng(folder / "building.png", tc.store);
    ASSERT_TRUE(buildingPixels.has_value());
    EXPECT_TRUE(PixelsMatch(*buildingPixels, ExpectedPixels(building, {}))) << c.questionNumber;
    const auto finishedPixels = PixelsOfPng(folder / "finished.png", tc.store);
    ASSERT_TRUE(finishedPixels.has_value());
    EXPECT_TRUE(PixelsMatch(*finishedPixels, ExpectedPixels(finished, SpellingDrawing())))
        << c.questionNumber;

    // Right at the marker's place of the noun's code: the label rises for six rests.
    EXPECT_EQ(tc.frontend.now(), 1000 + (spelling - 1) * kSpeedCount + 6 * kSpeedCount);
    EXPECT_EQ(state.roster.students[1].score, c.shownScore + 1);
    EXPECT_EQ(state.questionLog.line(c.questionNumber),
              " " + std::to_string(spelling) + " RIGHT//");
    EXPECT_EQ(tc.frontend.bells(), 0);
  }
}

struct MomentCase {
  long long afterWrong = 0;  // counts after "WRONG" first shows
  std::vector<Placement> screen;
  int bells = 0;
};

// A wrong choice: three flashes of 500 and 500 counts while the marker stays, the bell, a pause
// of 1000, and the screen built again from the start, where the floor rule shows -1 as 0.
TEST(SpellingStep, WrongChoiceCountByCount) {
  ProgramState state = StateAt(2, "KOLPEN.0", 0);  // CLASS: "ES"
  const auto flashing = With(Finished(state, 0, 2), {15, 10, "WRONG"});
  const auto blanked = Finished(state, 0, 2);
  const auto rebuilding = WhileBuilding(state, 0);
  const std::vector<MomentCase> moments = {
      {0, flashing, 0},      {250, flashing, 0},    {750, blanked, 0},
      {1250, flashing, 0},   {1750, blanked, 0},    {2250, flashing, 0},
      {2750, blanked, 0},    {3250, blanked, 1},    {3750, blanked, 1},
      {4250, rebuilding, 1}, {4750, rebuilding, 1}, {5000, Finished(state, 0, 1), 1},
  };
  std::string script = StopMarkerAt(2) + "await @15,10 WRONG\nshow\n";
  for (std::size_t i = 1; i + 1 < moments.size(); ++i) {
    script +=
        "wait " + std::to_string(moments[i].afterWrong - moments[i - 1].afterWrong) + "\nshow\n";
  }
  script += "await @19,2 XXXXX\nshow\n" + StopMarkerAt(1);
  TestConsole tc(script);
  ASSERT_EQ(tc.run([&](Console& console) { RunSpellingStep(console, state); }), -1) << tc.err.str();
  const auto screens = ShownScreens(tc.out.str());
  const auto counts = ShownCounts(tc.out.str());
  ASSERT_EQ(screens.size(), moments.size());
  constexpr long long kWrongAt = 1000 + kSpeedCount;  // the marker reaches place 2
  for (std::size_t i = 0; i < moments.size(); ++i) {
    EXPECT_TRUE(RowsAre(screens[i], ScreenOf(moments[i].screen))) << moments[i].afterWrong;
    EXPECT_EQ(CountsOf(counts[i]), kWrongAt + moments[i].afterWrong);
    EXPECT_EQ(BellsOf(counts[i]), moments[i].bells) << moments[i].afterWrong;
  }
  EXPECT_EQ(state.questionLog.line(2), " 2 WRONG// 1 RIGHT//");
  EXPECT_EQ(state.roster.students[1].score, 1);  // 0, -1, lifted to 0, +1
  EXPECT_EQ(tc.frontend.now(), kWrongAt + 5000 + 6 * kSpeedCount);
  EXPECT_EQ(tc.frontend.bells(), 1);
}

// Keys typed during the build pause, while "WRONG" flashes and in the pause after the bell are
// thrown away before the marker starts: none of them chooses the first place.
TEST(SpellingStep, KeysTypedBeforeTheMarkerChooseNothing) {
  ProgramState state = StateAt(13, "KOLPEN.0", 0);  // CHALK: "OTHER"
  ASSERT_EQ(state.nounTable[13].spelling, 4);
  const std::string script = "wait 200\ntype SSSS\n" + StopMarkerAt(1) +
                             "await @15,10 WRONG\ntype AAAA\nwait 3500\ntype BBB\n"
                             "wait 1000\ntype CC\n" +
                             StopMarkerAt(4);
  TestConsole tc(script);
  ASSERT_EQ(tc.run([&](Console& console) { RunSpellingStep(console, state); }), -1) << tc.err.str();
  EXPECT_EQ(state.questionLog.line(13), " 1 WRONG// 4 RIGHT//");
  EXPECT_EQ(state.roster.students[1].score, 1);
  // Wrong at 1000, rebuilt marker at 1000 + 5000, place 4 three rests on, then the label.
  EXPECT_EQ(tc.frontend.now(), 6000 + 3 * kSpeedCount + 6 * kSpeedCount);
}

struct FloorCase {
  float scoreBefore = 0;
  int wrongChoices = 0;
  int shownOnLastTry = 0;
  float scoreAfter = 0;
};

// Every screen built lifts a negative score to 0, so a student who keeps choosing wrong never
// sees less than 0 here; a score of 0 or more is left alone.
TEST(SpellingStep, FloorRuleOnEveryScreen) {
  const std::vector<FloorCase> cases = {
      {0, 1, 0, 1}, {0, 3, 0, 1}, {5, 3, 2, 3}, {1, 2, 0, 1}, {-4, 0, 0, 1}, {-4, 2, 0, 1},
  };
  for (const FloorCase& c : cases) {
    ProgramState state = StateAt(2, "KOLPEN.0", c.scoreBefore);  // CLASS: "ES"
    std::string script;
    for (int wrong = 0; wrong < c.wrongChoices; ++wrong) {
      script += "await @19,2 XXXXX\nshow\n" + StopMarkerAt(2 + wrong % 3) +
                "await @15,10 WRONG\nwait 4001\n";
    }
    script += "await @19,2 XXXXX\nshow\n" + StopMarkerAt(1);
    TestConsole tc(script);
    ASSERT_EQ(tc.run([&](Console& console) { RunSpellingStep(console, state); }), -1)
        << tc.err.str();
    const auto screens = ShownScreens(tc.out.str());
    ASSERT_EQ(screens.size(), static_cast<std::size_t>(c.wrongChoices + 1));
    for (const auto& screen : screens) {
      EXPECT_EQ(screen[0].find("SCORE: -"), std::string::npos) << screen[0];
    }
    EXPECT_TRUE(RowsAre(screens.back(), ScreenOf(Finished(state, c.shownOnLastTry, 1))))
        << c.scoreBefore << " " << c.wrongChoices;
    EXPECT_EQ(state.roster.students[1].score, c.scoreAfter)
        << c.scoreBefore << " " << c.wrongChoices;
    EXPECT_EQ(tc.frontend.bells(), c.wrongChoices);
  }
}

}  // namespace
}  // namespace lexomar::test
