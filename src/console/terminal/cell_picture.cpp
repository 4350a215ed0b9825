// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal/cell_picture.h"

#include <array>
#include <string>

#include "console/cp437.h"

namespace lexomar {

namespace {
constexpr std::array<char32_t, 16> kQuadrantBlocks = {
    U' ',       // none
    U'\u2598',  // top left
    U'\u259D',  // top right
    U'\u2580',  // upper half
    U'\u2596',  // bottom left
    U'\u258C',  // left half
    U'\u259E',  // top right and bottom left
    U'\u259B',  // all but bottom right
    U'\u2597',  // bottom right
    U'\u259A',  // top left and bottom right
    U'\u2590',  // right half
    U'\u259C',  // all but bottom left
    U'\u2584',  // lower half
    U'\u2599',  // all but top right
    U'\u259F',  // all but top left
    U'\u2588',  // full block
};

// Lines are what the drill draws, so the ASCII shapes favour them: halves as bars, diagonals
// as slashes, single quarters as dots and ticks, the rest as a solid mark.
constexpr std::array<char, 16> kQuadrantAscii = {
    ' ', '\'', '\'', '-', '.', '|', '/', '#', '.', '\\', '|', '#', '_', '#', '#', '#',
};

// The code point of the cell's character (code page 437 as the screen's text shows it).
char32_t CodePointOf(std::uint8_t code) {
  const std::string utf8 = Cp437ToUtf8(code);
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (utf8.size() == 2) {
    return static_cast<char32_t>(((lead & 0x1F) << 6) |
                                 (static_cast<unsigned char>(utf8[1]) & 0x3F));
  }
  return lead;
}
}  // namespace

char32_t QuadrantCharacter(unsigned quadrants) {
  return kQuadrantBlocks[quadrants & 15];
}
char QuadrantAscii(unsigned quadrants) {
  return kQuadrantAscii[quadrants & 15];
}

CellPicture PictureOfCell(const ScreenStore& store, int row, int column) {
  const std::uint8_t code = store.cell(row, column);
  if (code != 0 && code != ' ') return CellPicture{true, CodePointOf(code), 0, 3};
  const int left = (column - 1) * kCellPixels;
  const int top = (row - 1) * kCellPixels;
  unsigned quadrants = 0;
  std::array<int, 4> colourCounts{};
  for (int dy = 0; dy < kCellPixels; ++dy) {
    for (int dx = 0; dx < kCellPixels; ++dx) {
      const std::uint8_t colour = store.pixel(left + dx, top + dy);
      if (colour == 0) continue;
      ++colourCounts[colour];
      quadrants |=
          (dy < 4 ? (dx < 4 ? kTopLeft : kTopRight) : (dx < 4 ? kBottomLeft : kBottomRight));
    }
  }
  std::uint8_t colour = 0;
  for (std::uint8_t index = 1; index < 4; ++index) {
    if (colourCounts[index] > 0 && colourCounts[index] >= colourCounts[colour]) colour = index;
  }
  return CellPicture{false, QuadrantCharacter(quadrants), quadrants, colour};
}

}  // namespace lexomar
