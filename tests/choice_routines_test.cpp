// SPDX-License-Identifier: GPL-3.0-or-later
// The routines the spelling and pronunciation steps share, run on the test console's virtual
// clock: the marker's four places and rests, the keys that stop it, the rising label's rows and
// columns, the draining of the keyboard and the counted pauses.
#include "lesson/choice_routines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/lesson_script.h"
#include "support/test_console.h"

namespace lexomar::test {
namespace {

// A screen with only the marker on row 19 at `place`.
std::vector<std::string> MarkerAlone(int place) {
  return ScreenOf({{19, MarkerColumn(place), "XXXXX"}});
}

// Keeps the script going without a key: polls see an empty keyboard instead of the script's end.
const std::string kNothingMore = "await NEVER SHOWN\n";

struct KeyTimeCase {
  int speedCount = 0;
  long long keyAtCounts = 0;
  int code = 0;
};

// The marker rests speedCount counts on each place, left to right, and wraps from the fourth to
// the first; the place where it stands when the key comes is the choice.
TEST(ChoiceRoutines, MarkerPlaceWhenTheKeyComes) {
  const std::vector<KeyTimeCase> cases = {
      {7000, 0, 1},      {7000, 6999, 1},   {7000, 7001, 2},   {7000, 13999, 2},  {7000, 14001, 3},
      {7000, 21001, 4},  {7000, 27999, 4},  {7000, 28001, 1},  {7000, 35001, 2},  {7000, 63001, 2},
      {20000, 19999, 1}, {20000, 20001, 2}, {20000, 79999, 4}, {20000, 80001, 1}, {15000, 44999, 3},
      {15000, 45001, 4}, {10, 5, 1},        {10, 15, 2},       {10, 45, 1},
  };
  for (const KeyTimeCase& c : cases) {
    const std::string script =
        (c.keyAtCounts > 0 ? "wait " + std::to_string(c.keyAtCounts) + "\n" : "") + "key Space\n";
    TestConsole tc(script);
    CategoryChoice choice;
    ASSERT_EQ(tc.run([&](Console& console) { choice = ChooseCategory(console, c.speedCount); }), -1)
        << c.speedCount << " " << c.keyAtCounts;
    EXPECT_EQ(choice.code, c.code) << c.speedCount << " " << c.keyAtCounts;
    EXPECT_EQ(choice.columnOffset, 10 * (c.code - 1) + 1) << c.speedCount << " " << c.keyAtCounts;
    // The key ends the rest at once, and the marker stays where it stopped.
    EXPECT_EQ(tc.frontend.now(), c.keyAtCounts);
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(tc.row(row));
    EXPECT_TRUE(RowsAre(rows, MarkerAlone(c.code))) << c.speedCount << " " << c.keyAtCounts;
  }
}

// Half way through each rest only the marker of that place stands on the screen: the one before
// it has been erased.
TEST(ChoiceRoutines, MarkerWalksAndErasesBehindItself) {
  constexpr int kSpeedCount = 7000;
  constexpr int kRests = 9;
  std::string script = "wait " + std::to_string(kSpeedCount / 2) + "\nshow\n";
  for (int rest = 1; rest < kRests; ++rest) {
    script += "wait " + std::to_string(kSpeedCount) + "\nshow\n";
  }
  script += "key Space\n";
  TestConsole tc(script);
  CategoryChoice choice;
  ASSERT_EQ(tc.run([&](Console& console) { choice = ChooseCategory(console, kSpeedCount); }), -1);
  const auto screens = ShownScreens(tc.out.str());
  const auto counts = ShownCounts(tc.out.str());
  ASSERT_EQ(screens.size(), static_cast<std::size_t>(kRests));
  for (int rest = 0; rest < kRests; ++rest) {
    EXPECT_EQ(CountsOf(counts[rest]), rest * kSpeedCount + kSpeedCount / 2);
    EXPECT_TRUE(RowsAre(screens[rest], MarkerAlone(rest % 4 + 1))) << "rest " << rest;
  }
  EXPECT_EQ(choice.code, (kRests - 1) % 4 + 1);
}

// Whatever key the poll returns stops the marker, and it is used up; a digit does not pick the
// category of its number.
TEST(ChoiceRoutines, AnyKeyStopsTheMarker) {
  const std::vector<std::string> keyNames = {"Space", "A",   "z",         "3",    "1",  "Enter",
                                             "Esc",   "Tab", "Backspace", "Left", "F1", "F9"};
  for (const std::string& name : keyNames) {
    TestConsole tc("wait 7500\nkey " + name + "\n" + kNothingMore);
    CategoryChoice choice;
    std::optional<Key> left;
    ASSERT_EQ(tc.run([&](Console& console) {
      choice = ChooseCategory(console, 7000);
      left = console.poll();
    }),
              -1)
        << name;
    EXPECT_EQ(choice.code, 2) << name;
    EXPECT_EQ(tc.frontend.now(), 7500) << name;
    EXPECT_FALSE(left.has_value()) << name << ": the key was not used up";
  }
}

struct WaitingKeyCase {
  bool drain = false;
  int code = 0;
};

// A key already waiting when the marker starts is taken at the first poll and chooses code 1;
// after DrainKeyboard, which takes no time, the marker waits for a key of its own.
TEST(ChoiceRoutines, KeysWaitingBeforeTheMarkerStarts) {
  const std::vector<WaitingKeyCase> cases = {{false, 1}, {true, 2}};
  for (const WaitingKeyCase& c : cases) {
    TestConsole tc("type ABCDEFGHIJKLMNOPQRST\nwait 7500\nkey Space\n");
    CategoryChoice choice;
    long long markerStart = -1;
    ASSERT_EQ(tc.run([&](Console& console) {
      console.pause(10);  // the typed keys come in during the pause
      if (c.drain) DrainKeyboard(console);
      markerStart = tc.frontend.now();
      choice = ChooseCategory(console, 7000);
    }),
              -1);
    EXPECT_EQ(markerStart, 10);
    EXPECT_EQ(choice.code, c.code) << "drain " << c.drain;
    EXPECT_EQ(tc.frontend.now(), c.drain ? 7500 : 10) << "drain " << c.drain;
  }
}

TEST(ChoiceRoutines, DrainKeyboardLeavesNothing) {
  TestConsole tc("type 123\nkey F1\n" + kNothingMore);
  std::optional<Key> left;
  ASSERT_EQ(tc.run([&](Console& console) {
    console.pause(1);
    DrainKeyboard(console);
    left = console.poll();
  }),
            -1);
  EXPECT_FALSE(left.has_value());
  EXPECT_EQ(tc.frontend.now(), 1);
}

TEST(ChoiceRoutines, CategoryLabels) {
  const std::vector<std::string> spelling = {"ES", "S", "IES", "OTHER"};
  const std::vector<std::string> pronunciation = {"S", "Z", "EZ", "OTHER"};
  for (int code = 1; code <= 4; ++code) {
    EXPECT_EQ(CategoryLabel(CodeSet::kSpelling, code), spelling[code - 1]);
    EXPECT_EQ(CategoryLabel(CodeSet::kPronunciation, code), pronunciation[code - 1]);
  }
}

struct RisingLabelCase {
  CodeSet set = CodeSet::kSpelling;
  int code = 1;
  std::string label;
  std::vector<int> columns;  // on rows 18, 17, 16, 15, 14 and 13
};

// The label climbs from row 18 to row 13, resting speedCount counts on each row, drifting toward
// the middle band, and is erased from each row it leaves; the marker and the choice row below it
// stay as they are.
TEST(ChoiceRoutines, RaiseLabelRowsColumnsAndRests) {
  const std::vector<RisingLabelCase> cases = {
      {CodeSet::kSpelling, 1, "ES", {3, 4, 5, 6, 7, 8}},
      {CodeSet::kSpelling, 2, "S", {13, 14, 14, 14, 14, 14}},
      {CodeSet::kSpelling, 3, "IES", {23, 22, 21, 20, 20, 20}},
      {CodeSet::kSpelling, 4, "OTHER", {33, 32, 31, 30, 29, 28}},
      {CodeSet::kPronunciation, 1, "S", {3, 4, 5, 6, 7, 8}},
      {CodeSet::kPronunciation, 2, "Z", {13, 14, 14, 14, 14, 14}},
      {CodeSet::kPronunciation, 3, "EZ", {23, 22, 21, 20, 20, 20}},
      {CodeSet::kPronunciation, 4, "OTHER", {33, 32, 31, 30, 29, 28}},
  };
  for (const int speedCount : {7000, 20000}) {
    for (const RisingLabelCase& c : cases) {
      const std::string what =
          c.label + " code " + std::to_string(c.code) + " speed " + std::to_string(speedCount);
      std::string script;
      for (int step = 0; step < 6; ++step) {
        script += "await @" + std::to_string(18 - step) + "," + std::to_string(c.columns[step]) +
                  " " + c.label + "\nshow\n";
      }
      TestConsole tc(script);
      const ProgramState state = SignedInState("EVA", speedCount);
      const std::string choiceRow = c.set == CodeSet::kSpelling
                                        ? state.fixedTexts.spellingChoiceRow
                                        : state.fixedTexts.pronunciationChoiceRow;
      ASSERT_EQ(tc.run([&](Console& console) {
        console.locate(20, 1);
        console.printLine(choiceRow);
        console.locate(19, MarkerColumn(c.code));
        console.print("XXXXX");
        RaiseLabel(console, state, c.set, c.code, 10 * (c.code - 1) + 1);
      }),
                -1)
          << what;
      const std::vector<Placement> below = {{19, MarkerColumn(c.code), "XXXXX"},
                                            {20, 1, choiceRow}};
      const auto screens = ShownScreens(tc.out.str());
      const auto counts = ShownCounts(tc.out.str());
      ASSERT_EQ(screens.size(), 6u) << what << tc.err.str();
      for (int step = 0; step < 6; ++step) {
        std::vector<Placement> expected = below;
        expected.push_back({18 - step, c.columns[step], c.label});
        EXPECT_TRUE(RowsAre(screens[step], ScreenOf(expected))) << what << " step " << step;
        EXPECT_EQ(CountsOf(counts[step]), static_cast<long long>(step) * speedCount) << what;
      }
      EXPECT_EQ(tc.frontend.now(), 6LL * speedCount) << what;
      std::vector<std::string> rows;
      for (int row = 1; row <= 25; ++row) rows.push_back(tc.row(row));
      EXPECT_TRUE(RowsAre(rows, ScreenOf(below))) << what << ": something was left behind";
    }
  }
}

// A pause takes exactly its counts and does nothing with the keys that come in meanwhile.
TEST(ChoiceRoutines, PauseTakesItsCounts) {
  for (const int counts : {0, 1, 500, 1000, 5000, 7000, 10000, 15000, 20000, 25000}) {
    TestConsole tc("type AB\n" + kNothingMore);
    std::optional<Key> first;
    std::optional<Key> second;
    ASSERT_EQ(tc.run([&](Console& console) {
      Pause(console, counts);
      first = console.poll();
      second = console.poll();
    }),
              -1);
    EXPECT_EQ(tc.frontend.now(), counts);
    if (counts > 0) {
      EXPECT_EQ(first, Key::Character('A')) << counts;
      EXPECT_EQ(second, Key::Character('B')) << counts;
    }
  }
}

// A front-end whose student sees each screen `lagCounts` late, as a page over a slow network
// does: every key names the screen that stood in the store `lagCounts` before it came.
class LateScreenFrontend : public Frontend {
 public:
  LateScreenFrontend(Frontend& inner, const ScreenStore& store, Counts lagCounts)
      : inner_(inner), store_(store), lagCounts_(lagCounts) {}
  Counts now() override { return inner_.now(); }
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    // The screen changes only between waits: what stands now stands until the next one.
    shown_.emplace_back(inner_.now(), store_.version());
    auto event = inner_.waitEvent(deadline, kind);
    if (!event || event->type != FrontendEvent::Type::kKey) return event;
    std::uint64_t seen = 0;  // before the first screen: none of the marker's
    for (const auto& [at, version] : shown_) {
      if (at <= inner_.now() - lagCounts_) seen = version;
    }
    return FrontendEvent::KeyPressSeeing(event->key, seen);
  }
  void bell() override { inner_.bell(); }
  void restore() override { inner_.restore(); }

 private:
  Frontend& inner_;
  const ScreenStore& store_;
  Counts lagCounts_;
  std::vector<std::pair<Counts, std::uint64_t>> shown_;
};

// A key that names a screen on which the marker stood on a place chooses that place if it comes
// at most one rest after the marker left it; else the place where the marker is now. The marker
// then stands on the place chosen.
TEST(ChoiceRoutines, AKeyChoosesThePlaceOnTheScreenTheStudentSawWithinOneRest) {
  struct Case {
    const char* name;
    int speedCount;
    long long keyAtCounts;
    Counts lagCounts;
    int code;
  };
  const std::vector<Case> cases = {
      {"the screen now shown", 7000, 10000, 0, 2},
      {"place 1 seen, 3000 counts after it was left", 7000, 10000, 5000, 1},
      {"place 1 seen, one rest less a count after", 7000, 13999, 8000, 1},
      {"place 1 seen, a count after it was left", 7000, 7001, 2000, 1},
      {"place 3 seen, half a rest after", 7000, 24500, 5000, 3},
      {"place 4 seen, the marker gone round to 1", 7000, 30000, 4000, 4},
      {"place 1 seen, the marker two places on", 7000, 14500, 8000, 3},
      {"a screen before the marker", 7000, 3000, 5000, 1},
      {"the slow speed, place 2 seen", 20000, 45000, 10000, 2},
      {"the slow speed, place 2 seen, more than a rest after", 20000, 65000, 30000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenStore store;
    std::ostringstream out;
    std::ostringstream err;
    HeadlessFrontend headless(
        store, ParseOrDie("wait " + std::to_string(c.keyAtCounts) + "\nkey Space\n"), out, err);
    LateScreenFrontend late(headless, store, c.lagCounts);
    Console console(store, late);
    const CategoryChoice choice = ChooseCategory(console, c.speedCount);
    EXPECT_EQ(choice.code, c.code);
    EXPECT_EQ(choice.columnOffset, 10 * (c.code - 1) + 1);
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(store.rowText(row));
    EXPECT_TRUE(RowsAre(rows, MarkerAlone(c.code)));
  }
}

}  // namespace
}  // namespace lexomar::test
