// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/window/picture_layout.h"

#include <algorithm>

namespace lexomar {

// Fits the screen's picture into a window and paints it there. FitPicture chooses the scale and
// the centred corner, and both painters take that layout and clamp its edges to the target. They
// share screenRow to map window rows to screen rows, so the cursor lands on the same window rows
// as the pixels it covers.
PictureLayout FitPicture(int windowWidth, int windowHeight) {
  PictureLayout layout;
  // A window of 1000 x 700 gives min(3, 2) = 2: a picture of 640 x 480 at left 180, top 110. One
  // 300 wide keeps scale 1 and gets left -10.
  layout.scale =
      std::max(1, std::min(windowWidth / kPictureWidthUnits, windowHeight / kPictureHeightUnits));
  layout.width = kPictureWidthUnits * layout.scale;
  layout.height = kPictureHeightUnits * layout.scale;
  layout.left = (windowWidth - layout.width) / 2;
  layout.top = (windowHeight - layout.height) / 2;
  return layout;
}

void PaintPicture(const ScreenStore& store, const PictureLayout& layout,
                  const std::array<std::uint32_t, 4>& colours, std::uint32_t border,
                  const PixelTarget& target) {
  const auto rowPointer = [&target](int row) {
    return target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitchPixels;
  };
  // Borders above and below the picture.
  const int pictureTop = std::clamp(layout.top, 0, target.height);
  const int pictureBottom = std::clamp(layout.top + layout.height, 0, target.height);
  for (int row = 0; row < pictureTop; ++row) std::fill_n(rowPointer(row), target.width, border);
  for (int row = pictureBottom; row < target.height; ++row) {
    std::fill_n(rowPointer(row), target.width, border);
  }
  const int pictureLeft = std::clamp(layout.left, 0, target.width);
  const int pictureRight = std::clamp(layout.left + layout.width, 0, target.width);
  int shownRow = -1;  // the screen row the window row above shows
  for (int row = pictureTop; row < pictureBottom; ++row) {
    std::uint32_t* line = rowPointer(row);
    const int y = layout.screenRow(row);
    if (y == shownRow) {
      // At scale 1, 240 window rows show 200 screen rows, so picture rows 2 and 3 both show screen
      // row 2. The row above is already complete, borders included, and shownRow starting at -1
      // keeps the first row from being copied.
      std::copy_n(rowPointer(row - 1), target.width, line);
      continue;
    }
    shownRow = y;
    std::fill(line, line + pictureLeft, border);
    std::fill(line + pictureRight, line + target.width, border);
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      const int from = std::max(layout.left + x * layout.scale, pictureLeft);
      const int to = std::min(layout.left + (x + 1) * layout.scale, pictureRight);
      // Pixels cut off at an edge give an empty span: with left -10 at scale 1, x 9 is skipped and
      // x 10 fills column 0.
      if (from < to) std::fill(line + from, line + to, colours[store.pixel(x, y)]);
    }
  }
}

void PaintCursor(const PictureLayout& layout, int row, int column, std::uint32_t colour,
                 const PixelTarget& target) {
  const int y = (row - 1) * kCellPixels + kCellPixels - 1;
  const int from =
      std::clamp(layout.left + (column - 1) * kCellPixels * layout.scale, 0, target.width);
  const int to = std::clamp(layout.left + column * kCellPixels * layout.scale, 0, target.width);
  const int top = std::clamp(layout.top, 0, target.height);
  const int bottom = std::clamp(layout.top + layout.height, 0, target.height);
  for (int windowRow = top; windowRow < bottom; ++windowRow) {
    // Several window rows can show the underline's screen row, so the scan goes on after a match.
    if (layout.screenRow(windowRow) != y) continue;
    std::uint32_t* line =
        target.pixels + static_cast<std::ptrdiff_t>(windowRow) * target.pitchPixels;
    std::fill(line + from, line + to, colour);
  }
}

}  // namespace lexomar
