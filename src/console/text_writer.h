// SPDX-License-Identifier: GPL-3.0-or-later
// The print rules on top of the screen store: the text cursor, pieces that do not fit the rest of
// a row starting on the next one, wrapping after column 40, the line end, and the scroll of the
// text window (rows 1 to 24; row 25 is where the soft-key line would stand and stays apart).
#pragma once

#include <cstddef>
#include <string_view>

#include "console/screen_store.h"

namespace lexomar {

inline constexpr int kTextWindowLastRow = 24;
inline constexpr int kBellCharacter = 7;

class TextWriter {
 public:
  explicit TextWriter(ScreenStore& store) : store_(store) {}

  // Places the cursor; row 1 to 25, column 1 to 40 (the caller checks the range).
  void locate(int row, int column);
  // Prints one piece from the cursor. A piece of at most 40 characters that does not fit the rest
  // of the row starts on the next row; a longer one goes on from the cursor and wraps. Character 7
  // uses no cell: it is counted and left to the caller to sound. Returns the bells it met.
  int print(std::string_view piece);
  // To column 1 of the next row, scrolling the text window when the cursor is on its last row.
  void endLine();

  int row() const { return row_; }
  // The column the next character goes to; 41 after a character was printed in column 40 (the
  // wrap happens when the next character comes, so a line end right after it adds no empty row).
  int column() const { return column_; }

  // Erases the character before the cursor (line input's Backspace), going back over a wrap.
  // Returns false where there is nothing before the cursor on the screen.
  bool eraseBack();

 private:
  void nextRow();

  ScreenStore& store_;
  int row_ = 1;
  int column_ = 1;
};

}  // namespace lexomar
