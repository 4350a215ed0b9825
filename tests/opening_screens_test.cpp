// SPDX-License-Identifier: GPL-3.0-or-later
// The opening screens as a student meets them: run from key scripts through the real program and
// compared with the screens kept in tests/screens/, and the sign-in and speed choice run on the
// test console to see what they store.
#include "app/opening_screens.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "state/credits.h"
#include "support/screen_compare.h"
#include "support/script_run.h"
#include "support/test_console.h"

namespace lexomar::test {
namespace {

// Script lines that bring the program to each screen and wait until it shows.
const std::string kToTitle = "key A\nawait PRESS S TO START THE LESSON\n";
const std::string kToLogin = kToTitle + "key S\nawait @13,1 ? \n";
const std::string kToClass = kToLogin + "type KOLPEN.03\nkey Enter\nawait @12,1 ? \n";
const std::string kToInstructions = kToClass + "type OPB\nkey Enter\nawait PRESS C TO CONTINUE.\n";
const std::string kToSpeed = kToInstructions + "key C\nawait @8,1 ? \n";

std::vector<std::string> OnlyScreen(const ScriptRun& run) {
  const auto screens = run.screens();
  EXPECT_EQ(screens.size(), 1u) << run.out << run.err;
  return screens.empty() ? std::vector<std::string>{} : screens.front();
}

TEST(OpeningScreens, CapsLockNotice) {
  const ScriptRun run = RunLexomar("await @11,1 CAPS LOCK ON, THEN PRESS ANY KEY.\nshow\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_TRUE(ScreenMatches(OnlyScreen(run), "caps_lock_notice"));
  EXPECT_EQ(run.countsLines(), std::vector<std::string>{"-- counts 0 bells 0"});
}

// The notice pauses 500 counts first; a key typed before or during the pause ends it as soon as
// the pause is over, and that key is used up: an S there does not pass the title screen.
TEST(OpeningScreens, NoticeEndsWithTheFirstKeyAfterItsPause) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"key A\n", "-- counts 500 bells 0"},
      {"wait 200\nkey A\n", "-- counts 500 bells 0"},
      {"wait 2000\nkey A\n", "-- counts 2000 bells 0"},
      {"key S\n", "-- counts 500 bells 0"},
  };
  for (const auto& [keys, counts] : cases) {
    const ScriptRun run = RunLexomar(keys + "await PRESS S TO START\nwait 0\nshow\n");
    EXPECT_EQ(run.exitStatus, 3) << keys << run.err;
    EXPECT_EQ(run.countsLines(), std::vector<std::string>{counts}) << keys;
    EXPECT_TRUE(ScreenMatches(OnlyScreen(run), "title_screen")) << keys;
  }
}

TEST(OpeningScreens, TitleScreenTextAndPicture) {
  const ScriptRun run = RunLexomar(kToTitle + "show\npng title.png\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_TRUE(ScreenMatches(OnlyScreen(run), "title_screen"));
  EXPECT_TRUE(PngMatches(run.folder / "title.png", "title_screen"));
}

// The lines whose wording is ours must fit: rows 1 and 2 in one row each, the credit under the
// title inside the frame (it starts at column 11 and must end by column 32).
TEST(OpeningScreens, TitleCreditsFitTheirPlaces) {
  EXPECT_LE(kVersionLine.size(), 40u);
  EXPECT_LE(kNoticeLine.size(), 40u);
  EXPECT_LE(10 + kTitleCreditLine.size(), 32u);
  EXPECT_FALSE(kTitleCreditLine.empty());
}

using PixelSet = std::set<std::pair<int, int>>;

// On the title screen the only colour-1 pixels are the frame with corners (60, 20) and (260, 60),
// the pen is left at (60, 60), and the text stays in its rows, in colour 3.
TEST(OpeningScreens, TitleFrameToThePixel) {
  TestConsole tc("key S\n");
  ASSERT_EQ(tc.run([](Console& console) { ShowTitleScreen(console); }), -1);
  PixelSet frame;
  for (int x = 60; x <= 260; ++x) frame.insert({x, 20}), frame.insert({x, 60});
  for (int y = 20; y <= 60; ++y) frame.insert({60, y}), frame.insert({260, y});
  PixelSet cyan;
  const std::set<int> textRows = {1, 2, 5, 7, 21};
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      const int colour = tc.store.pixel(x, y);
      if (colour == 1) cyan.insert({x, y});
      EXPECT_NE(colour, 2) << x << "," << y;
      if (colour == 3) {
        ASSERT_TRUE(textRows.count(y / 8 + 1))
            << "colour 3 outside the text rows at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(cyan, frame);
  EXPECT_EQ(tc.store.colourOf(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(tc.store.colourOf(1), (Rgb{0x55, 0xFF, 0xFF}));
  EXPECT_EQ(tc.store.colourOf(3), (Rgb{0xFF, 0xFF, 0xFF}));
  tc.run([](Console& console) { console.draw("C2 D1"); });
  EXPECT_EQ(tc.store.pixel(60, 61), 2) << "the pen was not left at (60, 60)";
}

// Only a capital S leaves the title screen; every other key is read and dropped.
TEST(OpeningScreens, TitleWaitsForCapitalS) {
  const ScriptRun run = RunLexomar(kToTitle +
                                   "key s\nkey X\nkey Enter\nkey Space\nkey F1\nwait 100\nshow\n"
                                   "key S\nawait WRITE YOUR LOGIN NAME, PLEASE.\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_TRUE(ScreenMatches(OnlyScreen(run), "title_screen"));
}

TEST(OpeningScreens, LoginScreen) {
  const ScriptRun run = RunLexomar(kToLogin + "show\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_TRUE(ScreenMatches(OnlyScreen(run), "login_screen"));
  EXPECT_EQ(run.countsLines(), std::vector<std::string>{"-- counts 500 bells 0"});
}

// An empty login name (nothing, only blanks, or nothing before a comma) rings the bell and
// shows the screen again, example line included; each refusal rings once.
TEST(OpeningScreens, EmptyLoginNameIsRefusedWithTheBell) {
  const ScriptRun run = RunLexomar(kToLogin +
                                   "key Enter\nshow\n"
                                   "type     \nkey Enter\nshow\n"
                                   "type ,KOLPEN\nkey Enter\nshow\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), 3u) << run.out;
  for (const auto& screen : screens) EXPECT_TRUE(ScreenMatches(screen, "login_screen"));
  EXPECT_EQ(run.countsLines(),
            (std::vector<std::string>{"-- counts 500 bells 1", "-- counts 500 bells 2",
                                      "-- counts 500 bells 3"}));
}

struct SignInCase {
  std::vector<std::string> loginEntries;
  std::vector<std::string> sectionEntries;
  std::string loginName;
  std::string classSection;
  int bells = 0;
};

// What the sign-in stores: the first field of the typed line, cut to 8 characters for the name,
// and a section only when it is exactly one of the six.
TEST(OpeningScreens, SignInStores) {
  const std::vector<SignInCase> cases = {
      {{"KOLPEN.03"}, {"OPB"}, "KOLPEN.0", "OPB", 0},
      {{"ABCDEFGHIJKLMNOP"}, {"OPA"}, "ABCDEFGH", "OPA", 0},
      {{"12345678"}, {"OPF"}, "12345678", "OPF", 0},
      {{"ABC,DEF"}, {"OPC"}, "ABC", "OPC", 0},
      {{"AB  ,X"}, {"OPD"}, "AB  ", "OPD", 0},
      {{"ABC    DEFG"}, {"OPE"}, "ABC    D", "OPE", 0},
      {{"   MAX"}, {"   OPA"}, "MAX", "OPA", 0},
      {{"\xC3\x85SA"}, {"OPA"}, "\x8FSA", "OPA", 0},
      {{"../A/B.C"}, {"OPA"}, "../A/B.C", "OPA", 0},
      {{"", "  ", "EVA"}, {"OPB"}, "EVA", "OPB", 2},
      {{"EVA"}, {"opa", "OPA ", "OPG", "OP", "", "OPAA", "O,PA", "OPC,X"}, "EVA", "OPC", 0},
  };
  for (const SignInCase& c : cases) {
    std::string script;
    for (const auto& entry : c.loginEntries) script += "type " + entry + "\nkey Enter\n";
    for (const auto& entry : c.sectionEntries) script += "type " + entry + "\nkey Enter\n";
    TestConsole tc(script);
    StudentRoster roster;
    EXPECT_EQ(tc.run([&](Console& console) { SignIn(console, roster); }), -1) << script;
    EXPECT_EQ(roster.studentCount, 1);
    EXPECT_EQ(roster.students[1].loginName, c.loginName) << script;
    EXPECT_EQ(roster.students[1].classSection, c.classSection) << script;
    EXPECT_EQ(tc.frontend.bells(), c.bells) << script;
  }
}

// A refused section keeps the screen: the same question again, with no bell.
TEST(OpeningScreens, ClassSectionRefusalsShowTheScreenAgain) {
  const std::vector<std::string> refused = {"opa", "OPA ", "OPG", "OP", "OPAA", "O,PA", "     "};
  std::string script = kToClass + "show\n";
  for (const auto& entry : refused) script += "type " + entry + "\nkey Enter\nshow\n";
  script += "key Enter\nshow\ntype   OPA\nkey Enter\nawait PRESS C TO CONTINUE.\n";
  const ScriptRun run = RunLexomar(script);
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), refused.size() + 2) << run.out;
  for (const auto& screen : screens) EXPECT_TRUE(ScreenMatches(screen, "class_section_screen"));
  for (const auto& counts : run.countsLines()) EXPECT_EQ(counts, "-- counts 500 bells 0");
}

TEST(OpeningScreens, InstructionsWithTheLoginNameCut) {
  const ScriptRun run = RunLexomar(kToInstructions + "show\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_TRUE(ScreenMatches(OnlyScreen(run), "instructions_screen"));
}

// Only a capital C leaves the instructions.
TEST(OpeningScreens, InstructionsWaitForCapitalC) {
  const ScriptRun run = RunLexomar(kToInstructions +
                                   "key c\nkey X\nkey Enter\nwait 100\nshow\n"
                                   "key C\nawait PLEASE CHOOSE YOUR SPEED: \n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_TRUE(ScreenMatches(OnlyScreen(run), "instructions_screen"));
}

TEST(OpeningScreens, InstructionsShowTheNameAsStored) {
  const ScriptRun run = RunLexomar(kToLogin +
                                   "type KOL,PEN\nkey Enter\ntype OPB\nkey Enter\n"
                                   "await PRESS C TO CONTINUE.\nshow\n");
  const auto screen = OnlyScreen(run);
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[0], "KOL" + std::string(37, ' '));
}

TEST(OpeningScreens, SpeedScreen) {
  const ScriptRun run = RunLexomar(kToSpeed + "show\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_TRUE(ScreenMatches(OnlyScreen(run), "speed_screen"));
}

// An entry that is not 1, 2 or 3 clears the screen and shows the menu again, with no message.
TEST(OpeningScreens, SpeedRefusalsShowTheMenuAgain) {
  const std::vector<std::string> refused = {"4", "1.5", "0", "ABC", "-1", "3.5", ",3"};
  std::string script = kToSpeed + "key Enter\nshow\n";
  for (const auto& entry : refused) script += "type " + entry + "\nkey Enter\nshow\n";
  const ScriptRun run = RunLexomar(script);
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), refused.size() + 1) << run.out;
  for (const auto& screen : screens) EXPECT_TRUE(ScreenMatches(screen, "speed_screen"));
  for (const auto& counts : run.countsLines()) EXPECT_EQ(counts, "-- counts 500 bells 0");
}

struct SpeedCase {
  std::vector<std::string> entries;
  int speedCount = 0;
};

// The number read from the entry picks the speed; the screen with the typed entry stays.
TEST(OpeningScreens, SpeedChoiceSetsSpeedCount) {
  const std::vector<SpeedCase> cases = {
      {{"1"}, 20000},
      {{"2"}, 15000},
      {{"3"}, 7000},
      {{"3,X"}, 7000},
      {{"  2"}, 15000},
      {{"2.0"}, 15000},
      {{"", "4", "1.5", "2"}, 15000},
      {{"0", "-3", "1E0"}, 20000},
      {{"3 SLOW"}, 7000},
  };
  for (const SpeedCase& c : cases) {
    std::string script;
    for (const auto& entry : c.entries) script += "type " + entry + "\nkey Enter\n";
    TestConsole tc(script);
    ProgramState state;
    EXPECT_EQ(tc.run([&](Console& console) { ChooseSpeed(console, state); }), -1) << script;
    EXPECT_EQ(state.speedCount, c.speedCount) << script;
    EXPECT_EQ(tc.row(1).substr(0, 26), "PLEASE CHOOSE YOUR SPEED: ");
    EXPECT_EQ(tc.row(8), "? " + c.entries.back() + std::string(38 - c.entries.back().size(), ' '))
        << script;
  }
}

// A refused entry leaves the speed unset while the menu waits again.
TEST(OpeningScreens, RefusedSpeedLeavesSpeedCountUnset) {
  TestConsole tc("type 4\nkey Enter\n");
  ProgramState state;
  EXPECT_EQ(tc.run([&](Console& console) { ChooseSpeed(console, state); }), 3);
  EXPECT_EQ(state.speedCount, 0);
}

// The speed shows as soon as the lesson starts: the choice marker "XXXXX" on row 19 rests at
// columns 2 to 6 for `speedCount` counts before it moves on to columns 12 to 16.
TEST(OpeningScreens, SpeedChoiceShowsInTheMarkersRest) {
  const std::vector<std::pair<int, Counts>> speeds = {{1, 20000}, {2, 15000}, {3, 7000}};
  for (const auto& [speed, restCounts] : speeds) {
    const ScriptRun run = RunLexomar(SignInScript("KOLPEN", "OPB", speed) +
                                     "await @19,2 XXXXX\nshow\nawait @19,12 XXXXX\nshow\n");
    const auto counts = run.countsLines();
    ASSERT_EQ(counts.size(), 2u) << run.err;
    const auto countOf = [](const std::string& line) {
      return std::stoll(line.substr(std::string("-- counts ").size()));
    };
    EXPECT_EQ(countOf(counts[1]) - countOf(counts[0]), restCounts) << "speed " << speed;
  }
}

}  // namespace
}  // namespace lexomar::test
