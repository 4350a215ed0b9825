// SPDX-License-Identifier: GPL-3.0-or-later
// The print rules: where a piece lands, wrapping, the line end, the bell and the scroll of the
// text window. The screen starts full of dots, so every cell a print touches shows.
#include "console/text_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/case_name.h"
#include "support/test_console.h"

namespace lexomar {
namespace {

using test::PrintTo;

void FillWith(ScreenStore& store, char c) {
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      store.putCharacter(row, column, static_cast<std::uint8_t>(c));
    }
  }
}

struct Span {
  int row = 0;
  int firstColumn = 0;
  int lastColumn = 0;
};

struct PrintCase {
  const char* name = "";
  int row = 0;
  int column = 0;
  std::string piece;
  std::vector<Span> landsOn;  // the cells the piece fills, in order
  int nextRow = 0;            // where a print after a line end lands
  int nextColumn = 0;
};

// Failure messages name the case rather than dumping its bytes.
const std::vector<PrintCase>& PrintCases() {
  static const std::vector<PrintCase> cases = {
      {"CapsLockNoticeStartsOnTheNextRow",
       10,
       10,
       "CAPS LOCK ON, THEN PRESS ANY KEY.",
       {{11, 1, 33}},
       12,
       1},
      {"InstructionOf54EndsOnRow10",
       9,
       1,
       "THEN CHOOSE THE CORRECT PRONUNCIATION   OF THE PLURAL.",
       {{9, 1, 40}, {10, 1, 14}},
       11,
       1},
      {"InstructionOf49EndsOnRow13",
       12,
       1,
       "WRITE THE CORRECT WORD TO COMPLETE THE  SENTENCE.",
       {{12, 1, 40}, {13, 1, 9}},
       14,
       1},
      {"SixtyBlanksFromRow10Column10",
       10,
       10,
       std::string(60, ' '),
       {{10, 10, 40}, {11, 1, 29}},
       12,
       1},
      {"FiftyOneBlanksFillARowAndElevenBelow",
       17,
       1,
       std::string(51, ' '),
       {{17, 1, 40}, {18, 1, 11}},
       19,
       1},
      {"ExactlyTheRestOfTheRowStays", 3, 31, "ABCDEFGHIJ", {{3, 31, 40}}, 4, 1},
      {"OneMoreThanTheRestMoves", 3, 31, "ABCDEFGHIJK", {{4, 1, 11}}, 5, 1},
      {"FullRowFromColumn2Moves", 3, 2, std::string(40, 'F'), {{4, 1, 40}}, 5, 1},
      {"OverFortyGoesOnFromTheCursor", 3, 2, std::string(41, 'G'), {{3, 2, 40}, {4, 1, 2}}, 5, 1},
      {"EightyOneWrapsTwice",
       5,
       1,
       std::string(81, 'H'),
       {{5, 1, 40}, {6, 1, 40}, {7, 1, 1}},
       8,
       1},
      {"OneCharacterInColumn40", 6, 40, "Z", {{6, 40, 40}}, 7, 1},
      {"EmptyPieceMovesNothing", 6, 40, "", {}, 7, 1},
  };
  return cases;
}

class PrintRules : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintRules, PieceLandsWhereTheRulesPutIt) {
  const PrintCase& c = GetParam();
  ScreenStore store;
  FillWith(store, '.');
  TextWriter writer(store);
  writer.locate(c.row, c.column);
  EXPECT_EQ(writer.print(c.piece), 0);

  std::vector<std::vector<char>> expected(kTextRows, std::vector<char>(kTextColumns, '.'));
  std::size_t next = 0;
  for (const Span& span : c.landsOn) {
    for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
      ASSERT_LT(next, c.piece.size()) << "the table's spans are longer than the piece";
      expected[span.row - 1][column - 1] = c.piece[next++];
    }
  }
  ASSERT_EQ(next, c.piece.size()) << "the table's spans are shorter than the piece";
  for (int row = 1; row <= kTextRows; ++row) {
    std::string want(expected[row - 1].begin(), expected[row - 1].end());
    EXPECT_EQ(store.rowText(row), want) << "row " << row;
  }

  writer.endLine();
  writer.print("#");
  EXPECT_EQ(store.cell(c.nextRow, c.nextColumn), '#')
      << "after the line end the next print goes to row " << writer.row();
}

INSTANTIATE_TEST_SUITE_P(TextWriter, PrintRules, ::testing::ValuesIn(PrintCases()),
                         test::CaseName());

TEST(TextWriter, PieceAfterAFullRowStartsOnTheNextRow) {
  ScreenStore store;
  TextWriter writer(store);
  writer.locate(3, 1);
  writer.print(std::string(40, 'A'));
  writer.print("B");
  EXPECT_EQ(store.cell(4, 1), 'B');
  EXPECT_EQ(store.rowText(3), std::string(40, 'A'));
  // A second line end is what makes an empty row.
  writer.locate(10, 1);
  writer.print(std::string(40, 'C'));
  writer.endLine();
  writer.endLine();
  writer.print("D");
  EXPECT_EQ(store.cell(12, 1), 'D');
  EXPECT_EQ(store.rowText(11), std::string(40, ' '));
}

// Character 7 sounds the bell and takes no cell, so it does not make a piece longer either.
TEST(TextWriter, BellUsesNoCell) {
  test::TestConsole tc;
  EXPECT_EQ(tc.run([](Console& console) {
    console.locate(1, 1);
    console.print("AB\aC");
    console.locate(5, 1);
    console.print("\a" + std::string(40, 'X'));
    console.print(std::string(1, '\a'));
    console.locate(7, 38);
    console.print("\a\aYZ\a");
  }),
            -1);
  EXPECT_EQ(tc.row(1), "ABC" + std::string(37, ' '));
  EXPECT_EQ(tc.row(5), std::string(40, 'X'));
  EXPECT_EQ(tc.row(6), std::string(40, ' '));
  EXPECT_EQ(tc.row(7), std::string(37, ' ') + "YZ ");
  EXPECT_EQ(tc.frontend.bells(), 6);
}

// The text window is rows 1 to 24: going past row 24 moves rows 2 to 24 up one row with their
// pixels (drawn ones too), blanks row 24 and leaves row 25 as it was.
TEST(TextWriter, OutputPastRow24ScrollsTheTextWindow) {
  ScreenStore store;
  for (int row = 1; row <= kTextWindowLastRow; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      store.putCharacter(row, column, static_cast<std::uint8_t>('A' + (row + column) % 26));
    }
  }
  TextWriter writer(store);
  writer.locate(25, 1);
  writer.print("ROW 25");
  store.setPixel(5, 35, 1);   // a drawn pixel in row 5
  store.setPixel(7, 195, 2);  // and one in row 25
  const ScreenStore before = store;

  writer.locate(24, 35);
  writer.print("0123456789");  // does not fit columns 35 to 40: the next row, past the window

  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(store.rowText(row), before.rowText(row + 1)) << "row " << row;
  }
  EXPECT_EQ(store.rowText(23), before.rowText(24));
  EXPECT_EQ(store.rowText(24), "0123456789" + std::string(30, ' '));
  EXPECT_EQ(store.rowText(25), before.rowText(25));
  for (int y = 0; y < 23 * kCellPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      ASSERT_EQ(store.pixel(x, y), before.pixel(x, y + kCellPixels)) << x << "," << y;
    }
  }
  for (int y = 24 * kCellPixels; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      ASSERT_EQ(store.pixel(x, y), before.pixel(x, y)) << "row 25 changed at " << x << "," << y;
    }
  }
  EXPECT_EQ(store.pixel(5, 27), 1);
  EXPECT_EQ(store.pixel(7, 195), 2);
  // Right of the new text row 24 is blank to the pixel.
  for (int y = 23 * kCellPixels; y < 24 * kCellPixels; ++y) {
    for (int x = 10 * kCellPixels; x < kScreenWidthPixels; ++x) ASSERT_EQ(store.pixel(x, y), 0);
  }
}

TEST(TextWriter, LineEndScrollsOnlyFromRow24) {
  ScreenStore store;
  TextWriter writer(store);
  writer.locate(23, 1);
  writer.print("ON 23");
  writer.endLine();
  EXPECT_EQ(store.rowText(23).substr(0, 5), "ON 23");
  writer.print("ON 24");
  writer.endLine();  // past the window: everything moves up
  EXPECT_EQ(store.rowText(22).substr(0, 5), "ON 23");
  EXPECT_EQ(store.rowText(23).substr(0, 5), "ON 24");
  EXPECT_EQ(writer.row(), 24);
  EXPECT_EQ(writer.column(), 1);
}

TEST(TextWriter, NumberFollowsTheFitRule) {
  test::TestConsole tc;
  tc.run([](Console& console) {
    console.locate(1, 1);
    console.printNumber(5);
    console.printNumber(-12);
    console.locate(3, 39);
    console.printNumber(7);  // three cells do not fit columns 39 and 40
  });
  EXPECT_EQ(tc.row(1).substr(0, 8), " 5 -12  ");
  EXPECT_EQ(tc.row(3), std::string(40, ' '));
  EXPECT_EQ(tc.row(4).substr(0, 4), " 7  ");
}

TEST(TextWriter, PlaceOutsideTheGridEndsTheProgram) {
  for (const auto& place :
       std::vector<std::pair<int, int>>{{0, 1}, {26, 1}, {1, 0}, {1, 41}, {-3, 5}}) {
    const int row = place.first;  // plain names: a lambda may capture them
    const int column = place.second;
    test::TestConsole tc;
    ::testing::internal::CaptureStderr();
    const int status = tc.run([&](Console& console) { console.locate(row, column); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(status, -1) << row << "," << column;
    EXPECT_NE(status, 0) << row << "," << column;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  test::TestConsole tc;
  EXPECT_EQ(tc.run([](Console& console) {
    console.locate(25, 40);
    console.locate(1, 1);
  }),
            -1);
}

}  // namespace
}  // namespace lexomar
