// SPDX-License-Identifier: GPL-3.0-or-later
// Where the 320 x 200 screen stands in the window and how big: a whole-number scale of the 4:3
// picture the classroom monitors showed, each pixel 1.2 times as tall as it is wide, centred on
// black borders.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen_store.h"

namespace lexomar {

// The picture of scale 1: 320 pixels wide, 240 tall (200 rows of 1.2).
inline constexpr int kPictureWidthUnits = 320;
inline constexpr int kPictureHeightUnits = 240;

struct PictureLayout {
  int scale = 1;  // each screen pixel is `scale` window pixels wide
  int left = 0;   // the picture's top left corner in the window
  int top = 0;
  int width = kPictureWidthUnits;
  int height = kPictureHeightUnits;

  // The screen row a window row of the picture shows: the one under the window row's middle.
  int screenRow(int windowRow) const {
    return (2 * (windowRow - top) + 1) * kScreenHeightPixels / (2 * height);
  }
};

// The largest whole scale that fits the window (at least 1), centred.
PictureLayout FitPicture(int windowWidth, int windowHeight);

// A 32-bit window image to paint into: `pitchPixels` pixels from one row to the next.
struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitchPixels = 0;
};

// Paints the whole target: the borders in `border`, the screen's pixels scaled by `layout` in
// `colours` (one per colour index). What falls outside the target is cut off.
void PaintPicture(const ScreenStore& store, const PictureLayout& layout,
                  const std::array<std::uint32_t, 4>& colours, std::uint32_t border,
                  const PixelTarget& target);

// Paints the line input's cursor over text cell `row`, `column` (from 1) as the PC drew it: an
// underline, the cell's last pixel row, in `colour`, scaled by `layout` like the picture.
void PaintCursor(const PictureLayout& layout, int row, int column, std::uint32_t colour,
                 const PixelTarget& target);

}  // namespace lexomar
