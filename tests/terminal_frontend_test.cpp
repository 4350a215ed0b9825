// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front-end's pieces on their own: the cells, the colours and the keys.
// (The built program in tmux: terminal_in_tmux_test.cpp.)
#if LEXOMAR_HAVE_TERMINAL
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/key.h"
#include "console/screen_store.h"
#include "console/terminal/cell_picture.h"
#include "console/terminal/terminal_colours.h"
#include "console/terminal/terminal_keys.h"

// After the front-end's own headers: curses.h brings macros of its own.
#define NCURSES_NOMACROS
#include <curses.h>

namespace lexomar {
namespace {

// ---- The cells ----

struct CellCase {
  const char* name;
  std::function<void(ScreenStore&)> paint;  // paints around cell row 2, column 3
  char32_t expected;
  std::uint8_t colourIndex;
};

// Pixel (dx, dy) of cell row 2, column 3.
void CellPixel(ScreenStore& store, int dx, int dy, std::uint8_t colour) {
  // Cell rows and columns count from 1 and pixels from 0, with 8 by 8 pixels to a cell: column 3
  // starts at x = (3 - 1) * 8 = 16 and row 2 at y = (2 - 1) * 8 = 8. With dx and dy from 0 to 7
  // the pixel stays inside the cell.
  store.setPixel(16 + dx, 8 + dy, colour);
}

TEST(CellPictureTest, ShowsTextAsItselfAndPixelsAsQuadrants) {
  const std::vector<CellCase> cases = {
      {"nothing", [](ScreenStore&) {}, U' ', 0},
      {"a letter", [](ScreenStore& s) { s.putCharacter(2, 3, 'K'); }, U'K', 3},
      {"a code page 437 letter", [](ScreenStore& s) { s.putCharacter(2, 3, 0x94); }, U'\u00F6', 3},
      {"one pixel, top left", [](ScreenStore& s) { CellPixel(s, 0, 0, 1); }, U'\u2598', 1},
      {"one pixel, bottom right", [](ScreenStore& s) { CellPixel(s, 7, 7, 2); }, U'\u2597', 2},
      {"a line across the lower half",
       [](ScreenStore& s) {
         // Pixel row 4 is the first of the lower half (4 to 7), so the line touches both lower
         // quadrants and neither upper one.
         for (int dx = 0; dx < 8; ++dx) CellPixel(s, dx, 4, 1);
       },
       U'\u2584', 1},
      {"a line down the left half",
       [](ScreenStore& s) {
         // Pixel column 3 is the last of the left half; one column further would light the right
         // quadrants instead.
         for (int dy = 0; dy < 8; ++dy) CellPixel(s, 3, dy, 2);
       },
       U'\u258C', 2},
      {"a corner: right edge and bottom edge",
       [](ScreenStore& s) {
         // The comma keeps both calls in the loop body. The right edge lights the two right
         // quadrants and the bottom edge adds the lower left, which leaves just the upper left
         // empty.
         for (int d = 0; d < 8; ++d) CellPixel(s, 7, d, 1), CellPixel(s, d, 7, 1);
       },
       U'\u259F', 1},
      {"a diagonal, top left to bottom right",
       [](ScreenStore& s) {
         // Steps 0 to 3 fall in the upper left quadrant and 4 to 7 in the lower right; the other
         // two stay empty.
         for (int d = 0; d < 8; ++d) CellPixel(s, d, d, 3);
       },
       U'\u259A', 3},
      {"the colour most pixels have",
       [](ScreenStore& s) {
         // All three pixels share one quadrant, so the shape is that of a single pixel, while
         // colour 2 wins by two pixels to one although colour 1 comes first.
         CellPixel(s, 0, 0, 1);
         CellPixel(s, 1, 0, 2);
         CellPixel(s, 2, 0, 2);
       },
       U'\u2598', 2},
      {"a blank printed over a line: the line shows",
       [](ScreenStore& s) {
         // A blank must not count as text here, or it would hide the pixels drawn in the same
         // cell.
         s.putCharacter(2, 3, ' ');
         for (int dx = 0; dx < 8; ++dx) CellPixel(s, dx, 0, 1);
       },
       U'\u2580', 1},
      {"pixels of the next cell do not count",
       [](ScreenStore& s) {
         // These are the nearest pixels outside the cell, which spans x 16 to 23 and y 8 to 15:
         // one just right of it, one just below. A bound that is off by one would pick them up.
         s.setPixel(24, 8, 1);
         s.setPixel(16, 16, 1);
       },
       U' ', 0},
  };
  for (const CellCase& cellCase : cases) {
    // A new store for each case keeps the painting of one case out of the next.
    ScreenStore store;
    cellCase.paint(store);
    const CellPicture picture = PictureOfCell(store, 2, 3);
    EXPECT_EQ(static_cast<std::uint32_t>(picture.character),
              static_cast<std::uint32_t>(cellCase.expected))
        << cellCase.name;
    EXPECT_EQ(picture.colourIndex, cellCase.colourIndex) << cellCase.name;
  }
}

TEST(CellPictureTest, EveryQuadrantShapeHasItsOwnBlockAndAnAsciiStandIn) {
  std::vector<char32_t> seen;
  for (unsigned quadrants = 0; quadrants < 16; ++quadrants) {
    const char32_t block = QuadrantCharacter(quadrants);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), block), 0) << quadrants;
    seen.push_back(block);
    // Comparing two truth values checks both directions: the empty shape is a blank, and no other
    // shape is.
    EXPECT_EQ(QuadrantAscii(quadrants) == ' ', quadrants == 0) << quadrants;
  }
}

// ---- The colours ----

TEST(TerminalColourTest, TakesTheNearestColourTheTerminalHas) {
  struct Case {
    Rgb colour;
    int terminalColours;
    short number;
    // Expected just with 8 colours, where light cyan has no number of its own and becomes
    // COLOR_CYAN made bright. With 16 colours it is number 14 and needs no such help.
    bool bright;
  };
  // With 256 colours the colour cube gives 16 + 36 * red + 6 * green + blue, each level 0 to 5.
  // For 55 FF FF the levels are 1, 5, 5, so 16 + 36 + 30 + 5 = 87. Grey 0x55 is 85: the cube's
  // nearest level is 95, but the grey ramp has 88 at number 240.
  const std::vector<Case> cases = {
      {{0x55, 0xFF, 0xFF}, 256, 87, false},   // cyan of the drill's palette
      {{0xFF, 0x55, 0xFF}, 256, 207, false},  // magenta
      {{0xFF, 0xFF, 0xFF}, 256, 231, false},      {{0x00, 0x00, 0x00}, 256, 16, false},
      {{0x55, 0x55, 0x55}, 256, 240, false},  // grey is nearer on the grey ramp
      {{0x55, 0xFF, 0xFF}, 16, 14, false},        {{0xAA, 0x55, 0x00}, 16, 3, false},
      {{0x55, 0xFF, 0xFF}, 8, COLOR_CYAN, true},  {{0xFF, 0x55, 0xFF}, 8, COLOR_MAGENTA, true},
      {{0x00, 0xAA, 0xAA}, 8, COLOR_CYAN, false}, {{0x00, 0x00, 0x00}, 8, COLOR_BLACK, false},
      {{0xFF, 0xFF, 0xFF}, 2, 0, false},  // no colours: the terminal's own
  };
  for (const Case& c : cases) {
    const TerminalColour found = NearestTerminalColour(c.colour, c.terminalColours);
    EXPECT_EQ(found.number, c.number) << int(c.colour.red) << "," << int(c.colour.green) << ","
                                      << int(c.colour.blue) << " of " << c.terminalColours;
    EXPECT_EQ(found.bright, c.bright) << int(c.colour.red) << " of " << c.terminalColours;
  }
}

// ---- The keys ----

TEST(TerminalKeysTest, GivesThePollsKeysForWhatNcursesReads) {
  struct Case {
    const char* name;
    // Says how to read the value: as a curses key code or as a character. The two ranges overlap,
    // so the number alone cannot tell them apart.
    bool isKeyCode;
    unsigned value;
    // Empty where the key is to be ignored.
    std::optional<Key> expected;
  };
  // Characters come in as Unicode and leave in code page 437, so 0xE4 becomes 0x84, while the euro
  // sign has no place there and yields nothing. Enter and Backspace each arrive in several forms
  // that must end as one key.
  const std::vector<Case> cases = {
      {"capital letter", false, 'S', Key::Character('S')},
      {"digit", false, '3', Key::Character('3')},
      {"a with diaeresis", false, 0xE4, Key::Character(0x84)},
      {"capital A with ring", false, 0xC5, Key::Character(0x8F)},
      {"euro sign", false, 0x20AC, std::nullopt},
      {"carriage return", false, '\r', keys::Enter},
      {"line feed", false, '\n', keys::Enter},
      {"keypad Enter", true, KEY_ENTER, keys::Enter},
      {"DEL, as Backspace sends it", false, 127, keys::Backspace},
      {"Ctrl+H", false, 8, keys::Backspace},
      {"Backspace key", true, KEY_BACKSPACE, keys::Backspace},
      {"Tab", false, '\t', keys::Tab},
      {"Esc", false, 27, keys::Esc},
      {"F1", true, static_cast<unsigned>(KEY_F(1)), Key::Special(59)},
      {"F10", true, static_cast<unsigned>(KEY_F(10)), keys::F10},
      {"F12", true, static_cast<unsigned>(KEY_F(12)), Key::Special(134)},
      {"Left", true, KEY_LEFT, keys::Left},
      {"Delete", true, KEY_DC, Key::Special(83)},
      {"another control character", false, 1, std::nullopt},
      {"mouse", true, KEY_MOUSE, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromCurses(c.isKeyCode, c.value), c.expected) << c.name;
}

TEST(TerminalKeysTest, EscFollowedAtOnceByZeroIsF10) {
  const Key esc = keys::Esc;
  const Key zero = Key::Character('0');
  const Key a = Key::Character('A');
  struct Case {
    std::vector<Key> read;
    std::vector<Key> expected;
  };
  // Just an Esc directly before a zero is joined. In Esc, Esc, zero the first Esc stays and the
  // second makes F10; a key in between or the reverse order leaves the list as read.
  const std::vector<Case> cases = {
      {{esc, zero}, {keys::F10}},
      {{esc}, {esc}},
      {{zero}, {zero}},
      {{a, esc, zero, a}, {a, keys::F10, a}},
      {{esc, esc, zero}, {esc, keys::F10}},
      {{esc, a, zero}, {esc, a, zero}},
      {{zero, esc}, {zero, esc}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(JoinEscapeZero(cases[i].read), cases[i].expected) << "case " << i;
  }
}

}  // namespace
}  // namespace lexomar
#endif  // LEXOMAR_HAVE_TERMINAL
