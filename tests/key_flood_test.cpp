// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of keys typed at once into every kind of wait of the drill, run through the real
// binary. Keys that come while the program pauses go into the keyboard's type-ahead buffer: its
// first fifteen are kept in order, later ones are lost while it is full. A line input keeps at
// most 255 characters whatever else is typed. Nothing crashes, every run comes to its end, and
// the screens that follow the flood are the ones its first keys lead to.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/lesson_script.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;

constexpr std::size_t kFloodKeys = 3000;
constexpr std::size_t kTypeAheadKeys = 15;
constexpr std::size_t kLineCharacters = 255;
// Far more than the slowest run needs on a loaded machine, far less than a hang.
constexpr auto kRunLimit = std::chrono::seconds(30);

// Printable keys with no blank, comma or quote, so that a text field keeps a line of them whole.
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";

// The same without S: not one of them starts the lesson from the title screen.
const std::string kAlphabetWithoutS = "ABCDEFGHIJKLMNOPQRTUVWXYZ0123456789.-s";

std::string Printables(std::size_t count, const std::string& alphabet = kAlphabet) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += alphabet[i % alphabet.size()];
  return text;
}

// `text` as script lines, one key per character.
std::string Typed(const std::string& text) {
  std::string script;
  for (std::size_t start = 0; start < text.size(); start += 60) {
    script += "type " + text.substr(start, 60) + "\n";
  }
  return script;
}

std::string Keys(const std::string& name, std::size_t times) {
  std::string script;
  for (std::size_t i = 0; i < times; ++i) script += "key " + name + "\n";
  return script;
}

// `keys` keys of every kind, F10 apart: runs of printable ones between editing keys, function
// keys, blanks and tabs, and Enter too if `withEnter`.
std::string MixedKeys(std::size_t keys, bool withEnter, const std::string& alphabet = kAlphabet) {
  std::vector<std::string> specials = {"F1",  "Backspace", "F2",    "Esc", "F3", "Left", "F4",
                                       "Tab", "F5",        "Space", "F6",  "F7", "F8",   "F9"};
  if (withEnter) specials.insert(specials.begin() + 3, "Enter");
  std::string script;
  std::size_t typed = 0;
  for (std::size_t special = 0; typed < keys; ++special) {
    const std::size_t run = std::min<std::size_t>(29, keys - typed);
    script += Typed(Printables(run, alphabet));
    typed += run;
    if (typed < keys) {
      script += "key " + specials[special % specials.size()] + "\n";
      ++typed;
    }
  }
  return script;
}

// A flood into a line input, with the line it leaves: anything at all, Esc, thousands of
// characters among function keys (the first 255 stay), then five Backspace, five Left and XYZ.
struct LineFlood {
  std::string script;
  std::string line;
};

LineFlood FloodOfALine(bool withF10 = false) {
  LineFlood flood;
  flood.script = MixedKeys(1000, false) + "key Esc\n";
  const std::string characters = Printables(kFloodKeys);
  for (std::size_t start = 0; start < characters.size(); start += 50) {
    flood.script += Typed(characters.substr(start, 50));
    flood.script += "key F" + std::to_string(1 + (start / 50) % (withF10 ? 10 : 9)) + "\n";
  }
  flood.script += Keys("Backspace", 5) + Keys("Left", 5) + "type XYZ\n";
  flood.line = characters.substr(0, kLineCharacters - 10) + "XYZ";
  return flood;
}

// The 25 rows of a screen that holds only `text` from `row`, column 1, wrapped at column 40.
std::vector<std::string> Echo(int row, const std::string& text) {
  return ScreenOf({{row, 1, text}});
}

// Rows `first` to `last` of `seen` are those of `expected`.
::testing::AssertionResult SameRows(const std::vector<std::string>& seen,
                                    const std::vector<std::string>& expected, int first, int last) {
  if (seen.size() < static_cast<std::size_t>(last)) {
    return ::testing::AssertionFailure() << "a screen of " << seen.size() << " rows";
  }
  return RowsAre(std::vector<std::string>(seen.begin() + first - 1, seen.begin() + last),
                 std::vector<std::string>(expected.begin() + first - 1, expected.begin() + last));
}

std::string Padded(const std::string& text) {
  return text + std::string(40 - text.size(), ' ');
}

// The lines of a scores file without their CR LF.
std::vector<std::string> FileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// ---- Where the floods come ----

const std::string kToTheTitle = "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\n";
const std::string kToTheSentence = SignInScript() + StopMarkerAt(2) + "await @6,9 PRONUNCIATION\n" +
                                   StopMarkerAt(2) + "await @21,1   AND COMPLETE\n";
// F10 pressed in a line input takes effect once the line is entered; then "1" ends the run.
const std::string kStopFromALine = "key F10\nkey Enter\nawait TEACHER'S MENU\ntype 1\nkey Enter\n";
const std::string kStopFromAKeyWait = "key F10\nawait TEACHER'S MENU\ntype 1\nkey Enter\n";

// The first log line of the lesson on MUSEUM, before any choice.
const std::string kMuseumLog = " 1. MUSEUM WE ARE GOING TO A -----.  ";

struct FloodCase {
  const char* name;
  std::string script;  // ends the run with status 0
  std::function<void(const ScriptRun&)> check;
};

const LineFlood kLineFlood = FloodOfALine();
const LineFlood kLineFloodWithF10 = FloodOfALine(true);

std::vector<FloodCase> FloodCases() {
  std::vector<FloodCase> cases;

  // In the notice's pause all the keys go into the buffer: the first ends the notice's key wait,
  // the second is the title's S, the next thirteen are the start of the login name and every
  // later key, S and Enter among them, is lost.
  cases.push_back({"CapsLockPause",
                   "await CAPS LOCK ON\nkey Q\nkey S\ntype ABCDEFGHIJKLM\n" +
                       MixedKeys(kFloodKeys, true) + "await @13,1 ? ABCDEFGHIJKLM\nshow\n" +
                       kStopFromALine,
                   [](const ScriptRun& run) {
                     const auto screens = run.screens();
                     ASSERT_EQ(screens.size(), 1u);
                     EXPECT_EQ(screens[0][9], Padded(" WRITE YOUR LOGIN NAME, PLEASE."));
                     EXPECT_EQ(screens[0][12], Padded("? ABCDEFGHIJKLM"));
                   }});

  // Once the pause is over each key is taken as the program waits: the first ends the notice,
  // the title lets thousands of keys that are not a capital S go by, small s among them, and the
  // keys after the S are the login name's.
  cases.push_back({"CapsLockAndTitleKeyWaits",
                   "await CAPS LOCK ON\nwait 600\nkey Q\n" +
                       MixedKeys(kFloodKeys, true, kAlphabetWithoutS) +
                       "key S\ntype KOLPEN.03\nawait @13,1 ? KOLPEN.03\nshow\n" + kStopFromALine,
                   [](const ScriptRun& run) {
                     const auto screens = run.screens();
                     ASSERT_EQ(screens.size(), 1u);
                     EXPECT_EQ(screens[0][12], Padded("? KOLPEN.03"));
                   }});

  // The login line keeps 255 characters and its editing keys still work; the name is its first
  // eight. The class section line keeps 255 of its flood, the Tab after them too many, and as
  // no section it is asked for again with an empty line.
  cases.push_back(
      {"LoginAndClassSectionLines",
       kToTheTitle + "key S\nawait WRITE YOUR LOGIN NAME\n" + kLineFlood.script +
           "show\nkey Enter\nawait WRITE YOUR CLASS SECTION\n" + MixedKeys(1000, false) +
           "key Esc\n" + Typed(Printables(kFloodKeys)) + "key Tab\nshow\nkey Enter\n" +
           "await WRITE YOUR CLASS SECTION\nshow\ntype OPB\nkey Enter\nawait PRESS C TO CONTINUE\n"
           "show\n" +
           kStopFromAKeyWait,
       [](const ScriptRun& run) {
         const auto screens = run.screens();
         ASSERT_EQ(screens.size(), 4u);
         EXPECT_TRUE(SameRows(screens[0], Echo(13, "? " + kLineFlood.line), 13, 25));
         EXPECT_TRUE(SameRows(screens[1], Echo(12, "? " + Printables(kLineCharacters)), 12, 25));
         EXPECT_EQ(screens[2][9], Padded("WRITE YOUR CLASS SECTION, PLEASE"));
         EXPECT_EQ(screens[2][11], Padded("? "));
         EXPECT_EQ(screens[3][0], Padded(kLineFlood.line.substr(0, 8)));
         EXPECT_EQ(screens[3][20], Padded(" PRESS C TO CONTINUE."));
       }});

  // A number of 255 digits is no speed; "3." and 253 zeros is 3, the fast speed, whose marker
  // rests 7000 counts on each place.
  cases.push_back(
      {"SpeedLine",
       kToTheTitle +
           "key S\nawait WRITE YOUR LOGIN NAME\ntype KOLPEN.03\nkey Enter\n"
           "await WRITE YOUR CLASS SECTION\ntype OPB\nkey Enter\n"
           "await PRESS C TO CONTINUE\nkey C\nawait PLEASE CHOOSE YOUR SPEED\n" +
           Typed("3" + std::string(kFloodKeys, '0')) + "key F5\nkey Enter\n" +
           "await PLEASE CHOOSE YOUR SPEED\nshow\n" + Typed("3." + std::string(kFloodKeys, '0')) +
           "key Enter\nawait @19,2 XXXXX\nshow\nawait @19,12 XXXXX\nshow\n" + kStopFromAKeyWait,
       [](const ScriptRun& run) {
         const auto screens = run.screens();
         ASSERT_EQ(screens.size(), 3u);
         EXPECT_EQ(screens[0][7], Padded("? "));
         EXPECT_EQ(screens[1][9], Padded("              MUSEUM"));
         const auto counts = run.countsLines();
         EXPECT_EQ(CountsOf(counts[2]) - CountsOf(counts[1]), 7000);
       }});

  // The first key stops the spelling marker on the wrong place; the others come while "WRONG"
  // flashes and are thrown away before the marker runs again, so the next choice is the
  // student's own.
  cases.push_back({"MarkerRestAndWrongFlashes",
                   SignInScript() + "await @19,2 XXXXX\n" + MixedKeys(kFloodKeys, true) +
                       StopMarkerAt(2) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(2) +
                       "await @21,1   AND COMPLETE\n" + kStopFromALine,
                   [](const ScriptRun& run) {
                     const auto lines = FileLines(run.file("BKOLPEN.VK1"));
                     ASSERT_EQ(lines.size(), 101u);
                     EXPECT_EQ(lines[1], kMuseumLog + " 1 WRONG// 2 RIGHT// 2 RIGHT//");
                   }});

  // The keys come while the right spelling label rises. Nothing drains the buffer before the
  // pronunciation marker: each of the fifteen kept keys stops it on its first place, a wrong
  // choice; the keys after the fifteenth are lost.
  std::string fifteenWrong;
  for (std::size_t i = 0; i < kTypeAheadKeys; ++i) fifteenWrong += " 1 WRONG//";
  cases.push_back({"RisingLabelPauses",
                   SignInScript() + StopMarkerAt(2) + "wait 1000\n" + MixedKeys(kFloodKeys, true) +
                       "await @6,9 PRONUNCIATION\n" + StopMarkerAt(2) +
                       "await @21,1   AND COMPLETE\nshow\n" + kStopFromALine,
                   [fifteenWrong](const ScriptRun& run) {
                     const auto lines = FileLines(run.file("BKOLPEN.VK1"));
                     ASSERT_EQ(lines.size(), 101u);
                     EXPECT_EQ(lines[1], kMuseumLog + " 2 RIGHT//" + fifteenWrong + " 2 RIGHT//");
                     const auto screens = run.screens();
                     ASSERT_EQ(screens.size(), 1u);
                     EXPECT_EQ(screens[0][0], Padded("KOLPEN.0      SCORE: -13"));
                   }});

  // The keys come while a wrong answer's "WRONG" flashes: the hint's line takes the fifteen
  // kept ones, a function key among them, and shows the fourteen printable ones; the answer
  // asked again takes none.
  cases.push_back(
      {"SentenceFlashesIntoTheHint",
       kToTheSentence + "type WRONGWORD\nkey Enter\nawait @15,10 WRONG\nkey F1\n" +
           Typed(Printables(kFloodKeys)) + "await THESE LETTERS\nshow\nkey Enter\n" +
           "await @21,1   AND COMPLETE\nshow\ntype MUSEUM\nkey Enter\nawait PRESS <ENTER>\n" +
           kStopFromALine,
       [](const ScriptRun& run) {
         const auto screens = run.screens();
         ASSERT_EQ(screens.size(), 2u);
         EXPECT_TRUE(
             SameRows(screens[0],
                      Echo(16, "PRESS RETURN/ENTER TO CONTINUE? " + Printables(kTypeAheadKeys - 1)),
                      16, 25));
         EXPECT_EQ(screens[1][21], Padded("? "));
         const auto lines = FileLines(run.file("BKOLPEN.VK1"));
         ASSERT_EQ(lines.size(), 101u);
         EXPECT_EQ(lines[1], kMuseumLog + " 2 RIGHT// 2 RIGHT//WRONGWORD WRONGMUSEUM RIGHT");
       }});

  // 255 characters into the sentence: a wrong answer, logged whole. The hint's line keeps 255
  // as well and throws them away; the sentence asked again stands with an empty line.
  cases.push_back(
      {"SentenceAndHintLines",
       kToTheSentence + kLineFlood.script + "key Enter\nawait THESE LETTERS\n" + kLineFlood.script +
           "show\nkey Enter\nawait @21,1   AND COMPLETE\nshow\n" +
           "type MUSEUM\nkey Enter\nawait PRESS <ENTER>\n" + kStopFromALine,
       [](const ScriptRun& run) {
         const auto screens = run.screens();
         ASSERT_EQ(screens.size(), 2u);
         EXPECT_TRUE(SameRows(
             screens[0], Echo(16, "PRESS RETURN/ENTER TO CONTINUE? " + kLineFlood.line), 16, 25));
         EXPECT_EQ(screens[1][21], Padded("? "));
         const auto lines = FileLines(run.file("BKOLPEN.VK1"));
         ASSERT_EQ(lines.size(), 101u);
         EXPECT_EQ(lines[1],
                   kMuseumLog + " 2 RIGHT// 2 RIGHT//" + kLineFlood.line + " WRONGMUSEUM RIGHT");
       }});

  // "PRESS <ENTER> PLEASE." takes a flood like any line. At the score list the first key goes
  // on; the rest come while the next noun's screen is built and choose nothing: its marker
  // walks on and nothing is logged for it.
  cases.push_back({"PressEnterLineAndScoreListKeyWait",
                   kToTheSentence + "type MUSEUM\nkey Enter\nawait PRESS <ENTER>\n" +
                       kLineFlood.script + "key Enter\nawait PRESS ANY KEY TO CONTINUE\n" +
                       MixedKeys(kFloodKeys, true) + "await @19,12 XXXXX\nshow\n" +
                       kStopFromAKeyWait,
                   [](const ScriptRun& run) {
                     const auto screens = run.screens();
                     ASSERT_EQ(screens.size(), 1u);
                     EXPECT_EQ(screens[0][2], Padded("         WORD #  2"));
                     EXPECT_EQ(screens[0][9], Padded("              CLASS"));
                     const auto lines = FileLines(run.file("BKOLPEN.VK1"));
                     ASSERT_EQ(lines.size(), 101u);
                     EXPECT_EQ(lines[1], kMuseumLog + " 2 RIGHT// 2 RIGHT//MUSEUM RIGHT");
                     EXPECT_EQ(lines[2], " 2. CLASS THERE ARE NO ------- TODAY. ");
                   }});

  // The stop screen reads no key: of the keys typed on it the first fifteen wait for the menu's
  // prompt, a function key among them; Esc clears them there.
  cases.push_back(
      {"StopScreenFlashes",
       SignInScript() + "await PRESS ANY KEY TO CHOOSE\nkey F10\nawait STOPPED AT QUESTION\n" +
           "key F1\n" + Typed(Printables(kFloodKeys)) + "await TEACHER'S MENU\nshow\nkey Esc\n" +
           "show\ntype 1\nkey Enter\n",
       [](const ScriptRun& run) {
         const auto screens = run.screens();
         ASSERT_EQ(screens.size(), 2u);
         EXPECT_EQ(screens[0][20], Padded("YOUR CHOICE: ? " + Printables(kTypeAheadKeys - 1)));
         EXPECT_EQ(screens[1][20], Padded("YOUR CHOICE: ? "));
       }});

  // The menu's line keeps 255 characters, scrolling the menu up three rows; F10 does nothing
  // after a stop by F10. The line is no choice, so the menu shows again.
  cases.push_back(
      {"TeachersMenuLine",
       SignInScript() + "await PRESS ANY KEY TO CHOOSE\nkey F10\nawait TEACHER'S MENU\n" +
           kLineFloodWithF10.script + "show\nkey Enter\nawait TEACHER'S MENU\nshow\n" +
           "type 1\nkey Enter\n",
       [](const ScriptRun& run) {
         const auto screens = run.screens();
         ASSERT_EQ(screens.size(), 2u);
         EXPECT_EQ(screens[0][1], Padded("TEACHER'S MENU"));
         EXPECT_TRUE(
             SameRows(screens[0], Echo(18, "YOUR CHOICE: ? " + kLineFloodWithF10.line), 18, 25));
         EXPECT_EQ(screens[1][4], Padded("TEACHER'S MENU"));
         EXPECT_EQ(screens[1][20], Padded("YOUR CHOICE: ? "));
       }});
  return cases;
}

// A run that hangs is ended by `timeout` and reported with its exit status 124.
fs::path BinaryWithATimeLimit() {
  const fs::path wrapper = FreshFolder("flood-binary") / "lexomar";
  std::ofstream(wrapper) << "#!/bin/sh\nexec timeout -k 5 "
                         << std::chrono::seconds(kRunLimit).count() << " '" << LEXOMAR_BINARY
                         << "' \"$@\"\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  return wrapper;
}

class KeyFlood : public ::testing::TestWithParam<FloodCase> {};

TEST_P(KeyFlood, KeepsWhatAKeyboardKeepsAndGoesOn) {
  static const fs::path binary = BinaryWithATimeLimit();
  const auto started = std::chrono::steady_clock::now();
  const ScriptRun run = RunLexomar(GetParam().script, {}, {}, binary.string());
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_LT(took, kRunLimit);
  GetParam().check(run);
}

INSTANTIATE_TEST_SUITE_P(KeyFloods, KeyFlood, ::testing::ValuesIn(FloodCases()), test::CaseName());

}  // namespace
}  // namespace lexomar::test
