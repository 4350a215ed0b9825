// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing macro strings: the frames of the title and spelling screens to the pixel, the
// clipping of lines while the pen stands far off the screen, and strings that stop early.
#include "console/drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "support/test_console.h"

namespace lexomar {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

void FillPixels(ScreenStore& store, std::uint8_t colour) {
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) store.setPixel(x, y, colour);
  }
}

PixelSet PixelsOfColour(const ScreenStore& store, std::uint8_t colour) {
  PixelSet pixels;
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      if (store.pixel(x, y) == colour) pixels.insert({x, y});
    }
  }
  return pixels;
}

// The outline of the rectangle with corners (left, top) and (right, bottom), both included.
PixelSet Outline(int left, int top, int right, int bottom) {
  PixelSet pixels;
  for (int x = left; x <= right; ++x) pixels.insert({x, top}), pixels.insert({x, bottom});
  for (int y = top; y <= bottom; ++y) pixels.insert({left, y}), pixels.insert({right, y});
  return pixels;
}

TEST(Drawing, TitleFrameIsTheCyanOutline) {
  ScreenStore store;
  Pen pen;  // where a clear leaves it: the centre
  ASSERT_EQ(pen.x, 160);
  ASSERT_EQ(pen.y, 100);
  EXPECT_TRUE(RunDrawMacro(store, pen, "C1"));
  EXPECT_TRUE(RunDrawMacro(store, pen, "BU40 BL100 U40 R200 D40 L200"));
  EXPECT_EQ(PixelsOfColour(store, 1), Outline(60, 20, 260, 60));
  EXPECT_TRUE(PixelsOfColour(store, 2).empty());
  EXPECT_TRUE(PixelsOfColour(store, 3).empty());
  EXPECT_EQ(pen.x, 60);
  EXPECT_EQ(pen.y, 60);
  EXPECT_EQ(pen.colour, 1);
}

// The pixels of the line from (230, 65) to (-40, 10): one per column, each at the exact height
// rounded to the nearest pixel (this slope never falls half way between two pixels).
PixelSet EraserLine() {
  PixelSet pixels;
  for (int step = 0; step <= 270; ++step) {
    const int x = 230 - step;
    const double exactY = 65.0 - 55.0 * step / 270.0;
    const int y = static_cast<int>(exactY + 0.5);
    if (x >= 0) pixels.insert({x, y});
  }
  return pixels;
}

void DrawSpellingFrame(ScreenStore& store, Pen& pen) {
  for (const char* macro : {"C1", "BU35 BR70", "L130 D20 R130 U20", "C0 M -270,-55", "C2 R350"}) {
    ASSERT_TRUE(RunDrawMacro(store, pen, macro)) << macro;
  }
}

// On a screen full of colour 3 the spelling screen's strings leave exactly: the frame in colour 1
// less what the eraser line crosses, the eraser line in colour 0, and row 10 in colour 2 from the
// left edge to x = 310.
TEST(Drawing, SpellingFrameEraserAndRow) {
  ScreenStore store;
  FillPixels(store, 3);
  Pen pen;
  DrawSpellingFrame(store, pen);
  EXPECT_EQ(pen.x, 310);
  EXPECT_EQ(pen.y, 10);

  std::vector<std::vector<std::uint8_t>> expected(kScreenHeightPixels,
                                                  std::vector<std::uint8_t>(kScreenWidthPixels, 3));
  for (const auto& [x, y] : Outline(100, 65, 230, 85)) expected[y][x] = 1;
  for (const auto& [x, y] : EraserLine()) expected[y][x] = 0;
  for (int x = 0; x <= 310; ++x) expected[10][x] = 2;
  int wrong = 0;
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      if (store.pixel(x, y) != expected[y][x] && ++wrong <= 10) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{store.pixel(x, y)}
                      << ", expected " << int{expected[y][x]};
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // The frame's top right corner is where the eraser starts, so it is cleared.
  EXPECT_EQ(store.pixel(230, 65), 0);
  EXPECT_EQ(store.pixel(230, 66), 1);
}

// Each category screen draws the eraser afresh over whatever stands there: it clears the same
// pixels every time, whichever way the line is drawn.
TEST(Drawing, EraserClearsTheSamePixelsEachTime) {
  const PixelSet expected = EraserLine();
  for (int round = 0; round < 3; ++round) {
    ScreenStore store;
    FillPixels(store, static_cast<std::uint8_t>(1 + round));
    Pen pen;
    DrawSpellingFrame(store, pen);
    PixelSet cleared = PixelsOfColour(store, 0);
    EXPECT_EQ(cleared, expected) << "round " << round;
  }
  ScreenStore store;
  FillPixels(store, 3);
  Pen pen;
  pen.x = -40;
  pen.y = 10;
  pen.colour = 0;
  ASSERT_TRUE(RunDrawMacro(store, pen, "M +270,+55"));  // the same line, drawn the other way
  EXPECT_EQ(PixelsOfColour(store, 0), expected);
}

struct FarCase {
  const char* macro = "";
  PixelSet drawn;  // the colour-3 pixels it leaves on an empty screen
};

PixelSet Row(int y, int firstX, int lastX) {
  PixelSet pixels;
  for (int x = firstX; x <= lastX; ++x) pixels.insert({x, y});
  return pixels;
}

PixelSet Diagonal() {
  PixelSet pixels;
  for (int x = 60; x <= 259; ++x) pixels.insert({x, x - 60});
  return pixels;
}

// Lines clip at the edge while the pen itself may stand as far off as the numbers take it; no
// distance makes a string hang, crash or wrap around.
TEST(Drawing, FarOffPenClipsLines) {
  const std::vector<FarCase> cases = {
      {"BL1000000000 R2000000000", Row(100, 0, 319)},
      {"BM -100000000,-100000000 M +200000000,+200000000", Diagonal()},
      {"R99999999999999999999999999999", Row(100, 160, 319)},
      {"L99999999999999999999999999999", Row(100, 0, 160)},
      {"BU1000000 BR1000000 L99999999 D5", {}},
      {"BR100000 BL100000 R1", Row(100, 160, 161)},
      {"BM 5000000000,100 L9999999999", Row(100, 0, 319)},
      {"BM -2147483648,-2147483648 BM +2147483648,+2147483648 R2", Row(100, 160, 162)},
  };
  for (const FarCase& c : cases) {
    ScreenStore store;
    Pen pen;
    EXPECT_TRUE(RunDrawMacro(store, pen, c.macro)) << c.macro;
    EXPECT_EQ(PixelsOfColour(store, 3), c.drawn) << c.macro;
  }
}

struct FormCase {
  const char* macro = "";
  std::int64_t penX = 0;
  std::int64_t penY = 0;
  std::size_t pixelsDrawn = 0;
};

// Commands apart by blanks or commas, a blank before a number, M to a point or by an offset
// (a sign before x), B moving without drawing.
TEST(Drawing, CommandForms) {
  const std::vector<FormCase> cases = {
      {"U40,R20", 180, 60, 41 + 20}, {"U 40 R 20", 180, 60, 41 + 20}, {"U40R20", 180, 60, 41 + 20},
      {"M 10,100", 10, 100, 151},    {"M+10,-5", 170, 95, 11},        {"M -10,5", 150, 105, 11},
      {"BM 10,20", 10, 20, 0},       {"BM -270,-55", -110, 45, 0},    {"BD 7, BR 3", 163, 107, 0},
      {"C2 D3 C3 D3", 160, 106, 7},
  };
  for (const FormCase& c : cases) {
    ScreenStore store;
    Pen pen;
    EXPECT_TRUE(RunDrawMacro(store, pen, c.macro)) << c.macro;
    EXPECT_EQ(pen.x, c.penX) << c.macro;
    EXPECT_EQ(pen.y, c.penY) << c.macro;
    const std::size_t drawn = PixelsOfColour(store, 1).size() + PixelsOfColour(store, 2).size() +
                              PixelsOfColour(store, 3).size();
    EXPECT_EQ(drawn, c.pixelsDrawn) << c.macro;
  }
}

// A string stops at the first command it cannot read: what stood before it is drawn, nothing
// after it.
TEST(Drawing, BadStringsStopWhereTheyGoWrong) {
  struct BadCase {
    const char* macro = "";
    int penX = 0;
    std::size_t pixelsDrawn = 0;
  };
  const std::vector<BadCase> cases = {
      {"X", 160, 0},      {"C", 160, 0},         {"CQ R5", 160, 0},      {"M 10", 160, 0},
      {"M10,", 160, 0},   {"M,5", 160, 0},       {"R10 Q R10", 170, 11}, {"R10 ? L50", 170, 11},
      {"R10 M", 170, 11}, {"R10 \x01", 170, 11}, {"R10 M 5;", 170, 11},  {"R4 C R4", 164, 5},
  };
  for (const BadCase& c : cases) {
    ScreenStore store;
    Pen pen;
    EXPECT_FALSE(RunDrawMacro(store, pen, c.macro)) << c.macro;
    EXPECT_EQ(pen.x, c.penX) << c.macro;
    EXPECT_EQ(pen.y, 100) << c.macro;
    EXPECT_EQ(PixelsOfColour(store, 3), Row(100, 160, 160 + int(c.pixelsDrawn) - 1)) << c.macro;
  }
}

// A clear puts the pen back at the centre, wherever the last string left it.
TEST(Drawing, ClearPutsThePenAtTheCentre) {
  for (const char* away : {"BM 10,10", "BM 300,190 BR5000", "BL99999999999", "U50 R7"}) {
    test::TestConsole tc;
    ASSERT_EQ(tc.run([&](Console& console) {
      console.draw(away);
      console.clear();
      console.draw("R2");
    }),
              -1);
    EXPECT_EQ(PixelsOfColour(tc.store, 3), Row(100, 160, 162)) << away;
  }
}

}  // namespace
}  // namespace lexomar
