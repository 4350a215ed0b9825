// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted headless run, through the real program where the contract is its command line:
// the virtual clock, await and its failures, the exit statuses, the `show` text and the PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/png_writer.h"
#include "support/screen_compare.h"
#include "support/script_run.h"
#include "support/shell_output.h"
#include "support/test_console.h"

namespace lexomar::test {
namespace {

constexpr const char* kNotice = "CAPS LOCK ON, THEN PRESS ANY KEY.";

std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

// A wait lets its counts pass on the virtual clock while the program waits for a key; the
// notice's pause of 500 counts is on it too.
TEST(HeadlessRun, WaitMovesTheVirtualClock) {
  const ScriptRun run =
      RunLexomar("show\nkey A\nawait PRESS S TO START\nshow\nwait 1000\nshow\nwait 2500\nshow\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_EQ(run.countsLines(),
            (std::vector<std::string>{"-- counts 0 bells 0", "-- counts 500 bells 0",
                                      "-- counts 1500 bells 0", "-- counts 4000 bells 0"}));
}

TEST(HeadlessRun, AwaitAnywhereOrAtAPlace) {
  const ScriptRun run = RunLexomar(
      "await CAPS LOCK ON\nawait @11,1 CAPS LOCK ON\nawait @11,15 THEN PRESS ANY KEY.\n"
      "await @11,33 .\nshow\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_EQ(run.countsLines(), std::vector<std::string>{"-- counts 0 bells 0"});
}

// An await whose text does not come within 10,000,000 counts fails the run with exit status 4;
// standard error names the script line and shows the screen as it stood.
TEST(HeadlessRun, AwaitFailsAfterTenMillionCounts) {
  for (const std::string await : {"await NEVER SHOWN", "await @11,2 CAPS LOCK", "await @10,10 CAPS",
                                  "await @11,33 .X", "await caps lock on"}) {
    const ScriptRun run = RunLexomar("# the notice waits for a key\n\n" + await + "\nshow\n");
    EXPECT_EQ(run.exitStatus, 4) << await;
    EXPECT_EQ(run.out, "") << await;
    EXPECT_NE(run.err.find("line 3"), std::string::npos) << await << ": " << run.err;
    EXPECT_NE(run.err.find(kNotice), std::string::npos) << await << ": " << run.err;
    EXPECT_NE(run.err.find("-- counts 10000000 bells 0"), std::string::npos) << run.err;
  }
}

// The limit is counted from the moment the await starts waiting: text that comes just inside it
// is found, text that comes after it is not.
TEST(HeadlessRun, AwaitLimitIsTenMillionCounts) {
  struct LimitCase {
    Counts printedAt = 0;
    int status = 0;
  };
  for (const LimitCase& c : {LimitCase{0, 3}, LimitCase{9'999'999, 3}, LimitCase{10'000'001, 4},
                             LimitCase{50'000'000, 4}}) {
    TestConsole tc("wait 1000\nawait LATE\nshow\n");
    const int status = tc.run([&](Console& console) {
      console.pause(1000 + c.printedAt);
      console.print("LATE");
      console.waitKey();
    });
    EXPECT_EQ(status, c.status) << c.printedAt;
    if (c.status == 3) {
      EXPECT_NE(tc.out.str().find("-- counts " + std::to_string(1000 + c.printedAt) + " "),
                std::string::npos)
          << tc.out.str();
    } else {
      EXPECT_EQ(tc.out.str(), "");
      EXPECT_NE(tc.err.str().find("line 2"), std::string::npos) << tc.err.str();
    }
  }
}

// A program that waits for a line to be typed will not show the awaited text by itself: the run
// fails at once, not after ten million counts.
TEST(HeadlessRun, AwaitFailsWhenTheProgramBlocksInALineInput) {
  const ScriptRun run =
      RunLexomar("key A\nawait PRESS S\nkey S\nawait @13,1 ? \nawait NOT THERE\nshow\n");
  EXPECT_EQ(run.exitStatus, 4);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("line 5"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("WRITE YOUR LOGIN NAME, PLEASE."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("-- counts 500 bells 0"), std::string::npos) << run.err;
}

// A program that ends while an await still waits fails the run too; one that ended after the
// awaited text showed keeps its own status.
TEST(HeadlessRun, AwaitFailsWhenTheProgramEnds) {
  for (const bool shows : {false, true}) {
    for (const int programStatus : {0, 7}) {
      TestConsole tc("await GONE\n");
      EXPECT_EQ(tc.run([&](Console& console) { console.print(shows ? "GONE" : "HERE"); }), -1);
      EXPECT_EQ(tc.frontend.finish(programStatus), shows ? programStatus : 4) << shows;
      if (!shows) {
        EXPECT_NE(tc.err.str().find("line 1"), std::string::npos) << tc.err.str();
      }
    }
  }
}

// Once the script has no more commands, a program that looks for a key or a line ends the run
// with exit status 3.
TEST(HeadlessRun, ScriptOverWhileTheProgramWaits) {
  for (const std::string script : {"", "key A", "wait 100000", "key A\nawait PRESS S",
                                   "key A\nkey S\nwait 5", "key A\nkey S\ntype KOLPEN"}) {
    const ScriptRun run = RunLexomar(script + "\n");
    EXPECT_EQ(run.exitStatus, 3) << script << ": " << run.err;
    EXPECT_EQ(run.out, "") << script;
  }
}

// A wait at the end of the script lets its counts pass too: a program that polls the keyboard
// through them goes on running until they are over, and only then is the script over.
TEST(HeadlessRun, TrailingWaitLetsItsCountsPass) {
  TestConsole tc("wait 1000\n");
  int polls = 0;
  const int status = tc.run([&](Console& console) {
    for (;;) {
      console.poll();
      ++polls;
      console.pause(10);
    }
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(tc.frontend.now(), 1000);
  EXPECT_EQ(polls, 100);
}

// `show`: 25 rows of exactly 40 characters, the code page 437 letters as UTF-8, then the counts
// and the bells.
TEST(HeadlessRun, ShowFormat) {
  const ScriptRun run = RunLexomar(
      "key A\nkey S\nkey Enter\ntype \xC3\x85SA \xC3\xA9\nkey Enter\ntype OPA\nkey Enter\n"
      "await PRESS C\nshow\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(run.out.substr(start, end - start));
  }
  EXPECT_EQ(start, run.out.size()) << "the output does not end with a line end";
  ASSERT_EQ(lines.size(), 26u) << run.out;
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(Characters(lines[row]), 40u) << "row " << row + 1 << ": [" << lines[row] << "]";
  }
  EXPECT_EQ(lines[0], "\xC3\x85SA \xC3\xA9" + std::string(35, ' '));
  EXPECT_EQ(lines[25], "-- counts 500 bells 1");  // the empty login name rang once
}

// The PNG is the 320 x 200 screen in the palette's colours: 0 black, 1 #55FFFF, 2 #FF55FF,
// 3 #FFFFFF, whichever of the drill's two colour settings is in force.
TEST(HeadlessRun, PngUsesThePaletteColours) {
  const std::vector<Rgb> palette = {
      {0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};
  const std::filesystem::path folder = FreshFolder("png-colours");
  for (const int paletteNumber : {1, 3}) {
    ScreenStore store;
    store.setColours(0, paletteNumber);
    for (int y = 0; y < kScreenHeightPixels; ++y) {
      for (int x = 0; x < kScreenWidthPixels; ++x) {
        store.setPixel(x, y, static_cast<std::uint8_t>((x / 80 + y / 50) % 4));
      }
    }
    const auto path = folder / ("colours" + std::to_string(paletteNumber) + ".png");
    ASSERT_EQ(WriteScreenPng(store, path.string()), "");
    const auto picture = ReadPng(path);
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 320);
    ASSERT_EQ(picture->height, 200);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(picture->at(x, y), palette[(x / 80 + y / 50) % 4])
            << "palette " << paletteNumber << " at " << x << "," << y;
      }
    }
  }
  std::filesystem::remove_all(folder);
}

// `png FILE` writes to FILE as the run's folder sees it, and the run goes on.
TEST(HeadlessRun, PngCommandWritesTheScreen) {
  const ScriptRun run = RunLexomar("await CAPS LOCK\npng notice.png\nshow\n");
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  EXPECT_EQ(run.countsLines().size(), 1u);
  const auto picture = ReadPng(run.folder / "notice.png");
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 320);
  EXPECT_EQ(picture->height, 200);
  // Only text in colour 3 on black, and only in the cells of row 11, columns 1 to 33.
  int white = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const Rgb colour = picture->at(x, y);
      if (colour == Rgb{0, 0, 0}) continue;
      ASSERT_EQ(colour, (Rgb{0xFF, 0xFF, 0xFF})) << x << "," << y;
      ASSERT_TRUE(y >= 80 && y < 88 && x < 33 * 8) << x << "," << y;
      ++white;
    }
  }
  EXPECT_GT(white, 100);
}

TEST(HeadlessRun, HelpTellsTheScript) {
  int status = -1;
  const std::string help = ShellOutput(std::string(LEXOMAR_BINARY) + " --help", &status);
  EXPECT_EQ(status, 0);
  for (const char* word : {"--script", "key", "type", "wait", "await", "@R,C", "show", "png"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word << " is not in:\n" << help;
  }
  // Read in a terminal of 80 columns: no line passes them.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// Every help text and the refusal of an unknown option read in a terminal of 80 columns: no
// line passes them, and a control byte typed into an option stays escaped.
TEST(HeadlessRun, HelpTextsAndRefusalsFitIn80Columns) {
  const std::string longOption = "--" + std::string(120, 'x');
  const std::vector<std::string> commands = {
      "--help",
      "report --help",
      "serve --help",
      ShellQuoted("--colour\x1b[31m\x01"),
      ShellQuoted(longOption),
  };
  for (const std::string& arguments : commands) {
    const std::string output =
        ShellOutput(ShellQuoted(LEXOMAR_BINARY) + " " + arguments + " 2>&1 < /dev/null");
    EXPECT_FALSE(output.empty()) << arguments;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 80u) << arguments << ": " << line;
      for (const char c : line) {
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t')
            << arguments << ": " << line;
      }
    }
  }
}

}  // namespace
}  // namespace lexomar::test
