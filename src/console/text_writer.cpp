// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/text_writer.h"

namespace lexomar {

// Puts text into the screen store cell by cell at one cursor that printing, line ends and erasing
// share, where column 41 stands for a full row whose wrap still waits.
void TextWriter::locate(int row, int column) {
  row_ = row;
  column_ = column;
}

void TextWriter::nextRow() {
  column_ = 1;
  if (row_ < kTextWindowLastRow) {
    ++row_;
  } else {
    // A cursor on row 25 comes here too and goes on in row 24.
    store_.scrollUp(1, kTextWindowLastRow);
    row_ = kTextWindowLastRow;
  }
}

int TextWriter::print(std::string_view piece) {
  int bells = 0;
  std::size_t cellsNeeded = 0;
  for (char c : piece) {
    if (c != kBellCharacter) ++cellsNeeded;
  }
  const std::size_t cellsLeft = static_cast<std::size_t>(kTextColumns + 1 - column_);
  // From column 38 three cells are left: a piece of 5 starts on the next row, one of 41 stays and
  // wraps in the loop.
  if (cellsNeeded > cellsLeft && cellsNeeded <= static_cast<std::size_t>(kTextColumns)) nextRow();
  for (char c : piece) {
    if (c == kBellCharacter) {
      ++bells;
      continue;
    }
    if (column_ > kTextColumns) nextRow();
    store_.putCharacter(row_, column_, static_cast<std::uint8_t>(c));
    ++column_;
  }
  return bells;
}

void TextWriter::endLine() { nextRow(); }

bool TextWriter::eraseBack() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = kTextColumns;
  } else {
    return false;
  }
  store_.putCharacter(row_, column_, ' ');
  return true;
}

}  // namespace lexomar
