// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing macro strings: C n sets the colour; U, D, L, R n draw n pixels up, down, left and
// right; M x,y draws to a point (by an offset where x carries a sign); a B in front of a command
// moves the pen without drawing. Commands stand apart by blanks or commas, and a blank may stand
// before a number. Lines clip at the screen's edge while the pen itself may stand far off it.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen_store.h"

namespace lexomar {

struct Pen {
  std::int64_t x = kScreenWidthPixels / 2;
  std::int64_t y = kScreenHeightPixels / 2;
  std::uint8_t colour = 3;
};

// Draws a line from (x0, y0) to (x1, y1), both ends included, stepping one pixel at a time along
// the longer axis; the pixels are the same whichever part of the line lies on the screen.
void DrawLine(ScreenStore& store, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, std::uint8_t colour);

// Runs one macro string. Returns false at the first command it does not understand; what came
// before it has been drawn.
bool RunDrawMacro(ScreenStore& store, Pen& pen, std::string_view macro);

}  // namespace lexomar
