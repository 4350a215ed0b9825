// SPDX-License-Identifier: GPL-3.0-or-later
// How one 8 x 8 text cell of the screen shows in one character cell of a terminal: the
// character where text stands, else a quadrant block character that summarises the cell's
// pixels, each quadrant (4 x 4 pixels) shown where any of its pixels is not background.
#pragma once

#include <cstdint>

#include "console/screen_store.h"

namespace lexomar {

struct CellPicture {
  bool isText = false;           // a printed character; else the quadrants of the pixels
  char32_t character = U' ';     // the character, or the block character of the quadrants
  unsigned quadrants = 0;        // QuadrantBits of the pixels (0 for text)
  std::uint8_t colourIndex = 0;  // the colour index the character is shown in
};

// Quadrant bits: which quarters of the cell have a pixel that is not background.
enum QuadrantBits : unsigned {
  kTopLeft = 1,
  kTopRight = 2,
  kBottomLeft = 4,
  kBottomRight = 8,
};

// The block character of a set of quadrants, and the character of the same shape made of plain
// ASCII for terminals that cannot show the blocks.
char32_t QuadrantCharacter(unsigned quadrants);
char QuadrantAscii(unsigned quadrants);

// The cell at `row`, `column` (from 1). A printed character other than a blank shows as
// itself in colour 3; any other cell shows its quadrants in the colour that most of its
// non-background pixels have (the higher index on a tie).
CellPicture PictureOfCell(const ScreenStore& store, int row, int column);

}  // namespace lexomar
