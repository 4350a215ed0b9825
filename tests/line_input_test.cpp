// SPDX-License-Identifier: GPL-3.0-or-later
// Line input as the student meets it: the prompt and "? ", the echo at the cursor, the editing
// keys, the 255-character limit, keys it ignores, the line end after Enter; and the keyboard's
// type-ahead buffer that the keys wait in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/test_console.h"

namespace lexomar {
namespace {

std::string Blanks(std::size_t count) {
  return std::string(count, ' ');
}

// `text` from column 1, blanks to the end of the row (a code page 437 letter stands in the row
// text as two UTF-8 bytes).
std::string RowOf(const std::string& text) {
  std::size_t characters = 0;
  for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80;
  return text + Blanks(40 - characters);
}

struct EditCase {
  const char* name = "";
  std::string script;
  std::string line;  // what lineInput returns
  std::string row1;  // the echo on row 1 after Enter, from column 1
};

TEST(LineInput, EchoAndEditing) {
  const std::vector<EditCase> cases = {
      {"plain", "type ABC\nkey Enter", "ABC", "? ABC"},
      {"empty", "key Enter", "", "? "},
      {"blanksKept", "type  A B \nkey Enter", " A B ", "? " + std::string(" A B ")},
      {"backspace", "type ABC\nkey Backspace\ntype D\nkey Enter", "ABD", "? ABD"},
      {"left", "type ABC\nkey Left\nkey Left\ntype XY\nkey Enter", "AXY", "? AXY"},
      {"backspacePastTheStartKeepsThePrompt",
       "type A\nkey Backspace\nkey Backspace\nkey Left\ntype X\nkey Enter", "X", "? X"},
      {"escErasesTheEntry", "type ABC\nkey Esc\ntype XY\nkey Enter", "XY", "? XY"},
      {"escOnEmpty", "key Esc\nkey Backspace\nkey Enter", "", "? "},
      {"functionKeysIgnored", "type A\nkey F1\nkey F5\nkey F10\ntype B\nkey Enter", "AB", "? AB"},
      {"nordicLetters", "type \xC3\x84\xC3\xB6\nkey Enter", "\x8E\x94", "? \xC3\x84\xC3\xB6"},
      {"tabKeptShownAsBlank", "type A\nkey Tab\ntype B\nkey Enter", "A\tB", "? A B"},
  };
  for (const EditCase& c : cases) {
    test::TestConsole tc(c.script + "\nwait 10\n");
    std::optional<std::string> line;
    EXPECT_EQ(tc.run([&](Console& console) { line = console.lineInput(); }), -1) << c.name;
    EXPECT_EQ(line, c.line) << c.name;
    EXPECT_EQ(tc.row(1), RowOf(c.row1)) << c.name;
    EXPECT_EQ(tc.row(2), Blanks(40)) << c.name;
  }
}

TEST(LineInput, PromptAndEchoStandAtTheCursor) {
  test::TestConsole tc("type ABC\nkey Enter\nwait 10\n");
  std::string line;
  tc.run([&](Console& console) {
    console.locate(5, 10);
    line = console.lineInput("NAME");
  });
  EXPECT_EQ(line, "ABC");
  EXPECT_EQ(tc.row(5), Blanks(9) + "NAME? ABC" + Blanks(22));
  EXPECT_EQ(tc.console.cursor().row(), 6);
  EXPECT_EQ(tc.console.cursor().column(), 1);
}

// The echo wraps after column 40; Backspace and Left go back across the wrap, Esc erases both
// rows back to the prompt.
TEST(LineInput, ErasingGoesBackAcrossAWrappedRow) {
  const std::string fill(40, 'W');  // "? " and 38 of them fill row 1, 2 go on row 2
  struct WrapCase {
    const char* name = "";
    std::string keys;
    std::string line;
    std::string row1;
    std::string row2;
  };
  const std::vector<WrapCase> cases = {
      {"typed", "", fill, "? " + fill.substr(0, 38), "WW"},
      {"backspaceOnce", "key Backspace\n", fill.substr(0, 39), "? " + fill.substr(0, 38), "W"},
      {"backToRow1", "key Backspace\nkey Backspace\nkey Left\n", fill.substr(0, 37),
       "? " + fill.substr(0, 37) + " ", ""},
      {"backAndRetype", "key Backspace\nkey Backspace\nkey Left\ntype Z\n",
       fill.substr(0, 37) + "Z", "? " + fill.substr(0, 37) + "Z", ""},
      {"backAndOnAgain", "key Backspace\nkey Backspace\nkey Left\ntype XYZ\n",
       fill.substr(0, 37) + "XYZ", "? " + fill.substr(0, 37) + "X", "YZ"},
      {"esc", "key Esc\n", "", "? ", ""},
  };
  for (const WrapCase& c : cases) {
    test::TestConsole tc("type " + fill + "\n" + c.keys + "key Enter\nwait 10\n");
    std::string line;
    tc.run([&](Console& console) { line = console.lineInput(); });
    EXPECT_EQ(line, c.line) << c.name;
    EXPECT_EQ(tc.row(1), RowOf(c.row1)) << c.name;
    EXPECT_EQ(tc.row(2), RowOf(c.row2)) << c.name;
    EXPECT_EQ(tc.row(3), Blanks(40)) << c.name;
  }
}

// On row 24 the wrap scrolls the window, and Backspace still finds the character before it.
TEST(LineInput, ErasingAfterTheEchoScrolled) {
  test::TestConsole tc("type " + std::string(39, 'S') +
                       "\nkey Backspace\nkey Backspace\ntype T\nkey Enter\nwait 10\n");
  std::string line;
  tc.run([&](Console& console) {
    console.locate(24, 1);
    line = console.lineInput();
  });
  EXPECT_EQ(line, std::string(37, 'S') + "T");
  // Row 24 scrolled up to row 23 when the 39th character came.
  EXPECT_EQ(tc.row(22), Blanks(40));
  EXPECT_EQ(tc.row(23), RowOf("? " + std::string(37, 'S') + "T"));
  EXPECT_EQ(tc.row(24), Blanks(40));
  EXPECT_EQ(tc.console.cursor().row(), 24);
}

// At most 255 characters: further keys are ignored, editing still works.
TEST(LineInput, AtMost255Characters) {
  test::TestConsole tc("type " + std::string(300, 'A') +
                       "\ntype BC\nkey Backspace\ntype D\nkey Enter\nwait 10\n");
  std::string line;
  tc.run([&](Console& console) { line = console.lineInput(); });
  EXPECT_EQ(line, std::string(254, 'A') + "D");
  // "? " and 255 characters: six full rows and 17 cells of the seventh.
  for (int row = 2; row <= 6; ++row) EXPECT_EQ(tc.row(row), std::string(40, 'A')) << row;
  EXPECT_EQ(tc.row(7), RowOf(std::string(16, 'A') + "D"));
  EXPECT_EQ(tc.row(8), Blanks(40));
}

// The line end after Enter goes to column 1 of the next row; an entry that ends in column 40
// adds no empty row.
TEST(LineInput, LineEndAfterEnter) {
  for (const std::size_t typed : {0, 5, 37, 38, 39}) {
    test::TestConsole tc("type " + std::string(typed, 'L') + "\nkey Enter\nwait 10\n");
    tc.run([&](Console& console) {
      console.lineInput();
      console.print("#");
    });
    const int rowOfMark = typed + 2 <= 40 ? 2 : 3;
    EXPECT_EQ(tc.store.cell(rowOfMark, 1), '#') << typed << " characters";
    EXPECT_NE(tc.row(rowOfMark - 1), Blanks(40)) << typed << " characters";
  }
}

// Keys typed while the program is busy wait in the type-ahead buffer, fifteen of them at most;
// the rest are lost.
TEST(LineInput, TypeAheadHoldsFifteenKeys) {
  // The closing show keeps the script going until its wait has passed.
  test::TestConsole tc("type ABCDEFGHIJKLMNOPQRST\nwait 5000\nshow\n");
  std::string polled;
  EXPECT_EQ(tc.run([&](Console& console) {
    console.pause(1000);
    while (const auto key = console.poll()) polled += static_cast<char>(key->code);
  }),
            -1);
  EXPECT_EQ(polled, "ABCDEFGHIJKLMNO");
}

TEST(LineInput, TypedAheadKeysGoIntoTheLine) {
  test::TestConsole tc("type ABCDEFGHIJKLMNOPQRST\nwait 2000\nkey X\nkey Enter\nwait 10\n");
  std::string line;
  EXPECT_EQ(tc.run([&](Console& console) {
    console.pause(1000);
    line = console.lineInput();
  }),
            -1);
  EXPECT_EQ(line, "ABCDEFGHIJKLMNOX");
  EXPECT_EQ(tc.row(1), RowOf("? ABCDEFGHIJKLMNOX"));
}

}  // namespace
}  // namespace lexomar
