// SPDX-License-Identifier: GPL-3.0-or-later
// The screen as the program leaves it: 320 x 200 pixels of colour index 0 to 3, the 40 x 25 grid
// of text cells that printing records, and the colours that make the indexes visible. It works on
// absolute coordinates and knows nothing of cursors or pens; the writer and the drawing apply their
// rules on top of it, and the front-ends only read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lexomar {

inline constexpr int kScreenWidthPixels = 320;
inline constexpr int kScreenHeightPixels = 200;
inline constexpr int kTextColumns = 40;
inline constexpr int kTextRows = 25;
inline constexpr int kCellPixels = 8;

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class ScreenStore {
 public:
  ScreenStore() { clear(); }

  std::uint8_t pixel(int x, int y) const { return pixels_[y][x]; }
  // Pixels off the screen are ignored: lines clip at the edge.
  void setPixel(int x, int y, std::uint8_t colour);

  // Rows and columns count from 1. 0 is a cell nothing was printed in.
  std::uint8_t cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  // Writes the character's glyph into its cell (set pixels colour 3, the rest colour 0).
  void putCharacter(int row, int column, std::uint8_t code);
  // Moves text rows firstRow + 1 to lastRow up by one row, pixels with them; lastRow becomes blank.
  void scrollUp(int firstRow, int lastRow);
  void clear();

  // The row's text as UTF-8, a blank for every empty cell: 40 characters.
  std::string rowText(int row) const;

  void setColours(int background, int palette);
  int palette() const { return palette_; }
  int background() const { return background_; }
  // The colour that shows for a colour index under the current background and palette.
  Rgb colourOf(std::uint8_t index) const;

  // Grows with every change, so that a front-end knows when to show the screen again.
  std::uint64_t version() const { return version_; }

 private:
  std::array<std::array<std::uint8_t, kScreenWidthPixels>, kScreenHeightPixels> pixels_{};
  std::array<std::array<std::uint8_t, kTextColumns>, kTextRows> cells_{};
  int background_ = 0;
  int palette_ = 1;
  std::uint64_t version_ = 0;
};

}  // namespace lexomar
