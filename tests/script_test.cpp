// SPDX-License-Identifier: GPL-3.0-or-later
// The key script a headless run reads: what each line means, and that a bad line stops the run
// with exit status 2 and its line number before anything has run.
#include "console/headless/script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "console/headless/headless_frontend.h"
#include "support/script_run.h"
#include "support/shell_output.h"

namespace lexomar {
namespace {

const std::vector<std::string>& BadLines() {
  static const std::vector<std::string> lines = {
      "bogus",
      "Key A",
      "key",
      "key ",
      "key AB",
      "key enter",
      "key F0",
      "key F11",
      "key \t",
      "type \xE2\x82\xAC",  // a character with no place in code page 437
      "wait",
      "wait -1",
      "wait 1.5",
      "wait 10x",
      "wait many",
      "await",
      "await ",
      "await @0,1 X",
      "await @26,1 X",
      "await @1,0 X",
      "await @1,41 X",
      "await @1,1",
      "await @1 X",
      "await @A,B X",
      "show now",
      "png",
  };
  return lines;
}

TEST(Script, BadLineIsReportedWithItsLineNumber) {
  for (const std::string& bad : BadLines()) {
    // Blank lines and comments count as lines too.
    const std::string text = "key A\n\n# a comment\n   \nshow\n" + bad + "\nkey B\n";
    const auto parsed = ParseScript(text);
    const auto* error = std::get_if<ScriptError>(&parsed);
    ASSERT_NE(error, nullptr) << "[" << bad << "] was taken";
    EXPECT_EQ(error->lineNumber, 6) << bad;
    EXPECT_FALSE(error->message.empty()) << bad;
  }
}

// Through the program: exit status 2, the line number on standard error, and nothing run, not
// even a `show` that stands before the bad line.
TEST(Script, BadLineStopsTheRunBeforeAnythingRuns) {
  for (const std::string& bad : BadLines()) {
    const test::ScriptRun run = test::RunLexomar("show\nkey A\n" + bad + "\nshow\n");
    EXPECT_EQ(run.exitStatus, 2) << bad;
    EXPECT_EQ(run.out, "") << bad;
    EXPECT_NE(run.err.find("line 3"), std::string::npos) << bad << ": " << run.err;
  }
}

// A bad line's message names what is wrong with it, with its control bytes escaped, in one line
// of at most 80 columns.
TEST(Script, BadLineMessageNamesTheFault) {
  struct Case {
    std::string line;
    std::string message;  // after "lexomar: script line 1: "
  };
  const std::vector<Case> cases = {
      {"show extra", "show takes nothing after it, not \"extra\""},
      {"wait 5 ", "wait has a blank after its number: \"5 \""},
      {"wait five", "wait wants a number of counts, not \"five\""},
      {"await @1,40 XX", "await text of 2 characters does not fit from column 40"},
      {"await " + std::string(41, 'X'), "await text of 41 characters does not fit from column 1"},
      {"ke\x01y A", "unknown command \"ke\\x01y\""},
      {"key \x1B[A", "key wants a character or a key name, not \"\\x1B[A\""},
      {"bogus" + std::string(60, 'Z'), "unknown command \"bogus" + std::string(19, 'Z') + "...\""},
  };
  for (const Case& c : cases) {
    const test::ScriptRun run = test::RunLexomar(c.line + "\n");
    EXPECT_EQ(run.exitStatus, 2) << c.line;
    const std::string expected = "lexomar: script line 1: " + c.message + "\n";
    EXPECT_EQ(run.err, expected);
    EXPECT_LE(expected.size(), 81u) << expected;
  }
}

// What an editor may leave: blanks before a command, and a UTF-8 byte order mark at the start.
TEST(Script, BlanksBeforeACommandAndAByteOrderMarkAreTaken) {
  const auto parsed = ParseScript("\xEF\xBB\xBFkey A\n  key B\n\t# a comment\n \twait 5\n  show\n");
  const auto* script = std::get_if<Script>(&parsed);
  ASSERT_NE(script, nullptr) << std::get<ScriptError>(parsed).message;
  ASSERT_EQ(script->size(), 4u);
  EXPECT_EQ((*script)[0].keys, std::vector<Key>{Key::Character('A')});
  EXPECT_EQ((*script)[1].keys, std::vector<Key>{Key::Character('B')});
  EXPECT_EQ((*script)[2].counts, 5);
  EXPECT_EQ((*script)[3].type, ScriptCommand::Type::kShow);
  EXPECT_EQ((*script)[3].lineNumber, 5);
}

// A script that cannot be read, or is over 16 MiB, is one line on standard error and exit
// status 2: never an uncaught exception or memory running out.
TEST(Script, AScriptThatCannotBeReadIsOneLineAndStatus2) {
  const auto folder = test::FreshFolder("unreadable-script");
  std::ofstream(folder / "large") << std::string(16 * 1024 * 1024 + 1, '#');
  struct Case {
    std::string arguments;  // for the shell, in the folder
    std::string message;
  };
  const std::vector<Case> cases = {
      {"--script", "lexomar: --script needs a value (see lexomar --help)"},
      {"--script .", "lexomar: cannot read the script \".\": Is a directory"},
      {"--script - < .", "lexomar: cannot read the script on standard input: Is a directory"},
      {"--script no-such-file",
       "lexomar: cannot read the script \"no-such-file\": No such file or directory"},
      {"--script /proc/self/mem",
       "lexomar: cannot read the script \"/proc/self/mem\": Input/output error"},
      {"--script /dev/zero", "lexomar: the script \"/dev/zero\" is over 16 MiB"},
      {"--script large", "lexomar: the script \"large\" is over 16 MiB"},
  };
  for (const Case& c : cases) {
    const std::string output = test::ShellOutput(
        "cd " + test::ShellQuoted(folder.string()) + " && " + test::ShellQuoted(LEXOMAR_BINARY) +
        " " + c.arguments + " 2>&1 > /dev/null; echo \"status $?\"");
    EXPECT_EQ(output, c.message + "\nstatus 2\n") << c.arguments;
    EXPECT_LE(c.message.size(), 80u) << c.message;
  }
}

// A png that cannot be written ends the run with a status of its own.
TEST(Script, AFailedPngHasItsOwnExitStatus) {
  const auto folder = test::FreshFolder("failed-png");
  const test::ScriptRun run = test::RunLexomar(
      "await CAPS LOCK ON\npng " + (folder / "no-such-folder" / "screen.png").string() + "\n",
      folder);
  EXPECT_EQ(run.exitStatus, kExitPngFailed) << run.err;
  EXPECT_NE(kExitPngFailed, kExitAwaitFailed);
  EXPECT_NE(run.err.find("screen.png"), std::string::npos) << run.err;
}

Script Parsed(const std::string& text) {
  auto parsed = ParseScript(text);
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    ADD_FAILURE() << "line " << error->lineNumber << ": " << error->message;
    return {};
  }
  return std::get<Script>(std::move(parsed));
}

struct KeyNameCase {
  std::string name;
  Key key;
};

TEST(Script, KeyNames) {
  const std::vector<KeyNameCase> cases = {
      {"Enter", Key::Character(13)},      {"Esc", Key::Character(27)},
      {"Backspace", Key::Character(8)},   {"Left", Key::Special(75)},
      {"Space", Key::Character(' ')},     {"Tab", Key::Character(9)},
      {"F1", Key::Special(59)},           {"F2", Key::Special(60)},
      {"F9", Key::Special(67)},           {"F10", Key::Special(68)},
      {"a", Key::Character('a')},         {"S", Key::Character('S')},
      {"#", Key::Character('#')},         {",", Key::Character(',')},
      {"7", Key::Character('7')},         {"\xC3\x84", Key::Character(0x8E)},
      {"\xC3\xA9", Key::Character(0x82)},
  };
  for (const KeyNameCase& c : cases) {
    const Script script = Parsed("key " + c.name + "\n");
    ASSERT_EQ(script.size(), 1u) << c.name;
    EXPECT_EQ(script[0].type, ScriptCommand::Type::kKeys) << c.name;
    EXPECT_EQ(script[0].keys, std::vector<Key>{c.key}) << c.name;
  }
}

// `type` presses one key for each character after the single blank that follows it, blanks
// included, at both ends.
TEST(Script, TypeKeepsBlanks) {
  const Script script = Parsed("type  A  B \ntype \xC3\x85 x\ntype\n");
  ASSERT_EQ(script.size(), 3u);
  const auto chars = [](const std::string& text) {
    std::vector<Key> keys;
    for (unsigned char c : text) keys.push_back(Key::Character(c));
    return keys;
  };
  EXPECT_EQ(script[0].keys, chars(" A  B "));
  EXPECT_EQ(script[1].keys, chars("\x8F x"));
  EXPECT_TRUE(script[2].keys.empty());
}

TEST(Script, WaitAwaitShowPng) {
  const Script script = Parsed(
      "wait 0\nwait 10000000\nawait CAPS LOCK ON\nawait @11,1 CAPS LOCK\n"
      "await @25,40 X\nawait  LEADING\nshow\npng out/title.png\n");
  ASSERT_EQ(script.size(), 8u);
  EXPECT_EQ(script[0].type, ScriptCommand::Type::kWait);
  EXPECT_EQ(script[0].counts, 0);
  EXPECT_EQ(script[1].counts, 10000000);
  EXPECT_EQ(script[2].type, ScriptCommand::Type::kAwait);
  EXPECT_EQ(script[2].text, "CAPS LOCK ON");
  EXPECT_EQ(script[2].row, 0);
  EXPECT_EQ(script[3].text, "CAPS LOCK");
  EXPECT_EQ(script[3].row, 11);
  EXPECT_EQ(script[3].column, 1);
  EXPECT_EQ(script[4].row, 25);
  EXPECT_EQ(script[4].column, 40);
  EXPECT_EQ(script[5].text, " LEADING");
  EXPECT_EQ(script[6].type, ScriptCommand::Type::kShow);
  EXPECT_EQ(script[7].type, ScriptCommand::Type::kPng);
  EXPECT_EQ(script[7].text, "out/title.png");
  for (std::size_t i = 0; i < script.size(); ++i) {
    EXPECT_EQ(script[i].lineNumber, static_cast<int>(i) + 1);
  }
}

TEST(Script, SkippedLinesAndLineEnds) {
  const Script script = Parsed("# comment\r\n\r\n \t \nkey A\r\nshow\r\n#key B\nkey C");
  ASSERT_EQ(script.size(), 3u);
  EXPECT_EQ(script[0].keys, std::vector<Key>{Key::Character('A')});
  EXPECT_EQ(script[0].lineNumber, 4);
  EXPECT_EQ(script[1].type, ScriptCommand::Type::kShow);
  EXPECT_EQ(script[2].keys, std::vector<Key>{Key::Character('C')});
  EXPECT_EQ(script[2].lineNumber, 7);
}

}  // namespace
}  // namespace lexomar
