// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen_store.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/glyphs.h"

namespace lexomar {

namespace {
// The sixteen colours a background can take, in the order of the graphics adapter's numbers.
constexpr std::array<Rgb, 16> kBackgroundColours{{{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA},
                                                  {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
                                                  {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
                                                  {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
                                                  {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF},
                                                  {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                                                  {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF},
                                                  {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}}};
// Colours 1 to 3 of the two palettes; palette 1 is the drill's cyan, magenta and white.
constexpr std::array<std::array<Rgb, 3>, 2> kPalettes{{
    {{{0x55, 0xFF, 0x55}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0x55}}},
    {{{0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}},
}};
}  // namespace

void ScreenStore::setPixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= kScreenWidthPixels || y >= kScreenHeightPixels) return;
  // Only the low two bits are kept, so colour 5 is stored as 1.
  pixels_[y][x] = colour & 3;
  ++version_;
}

// Neither coordinate is checked: the caller must keep row within 1 to 25 and column within 1 to
// 40, or the writes leave the arrays.
void ScreenStore::putCharacter(int row, int column, std::uint8_t code) {
  const Glyph& glyph = GlyphFor(code);
  const int left = (column - 1) * kCellPixels;
  const int top = (row - 1) * kCellPixels;
  for (int dy = 0; dy < kCellPixels; ++dy) {
    for (int dx = 0; dx < kCellPixels; ++dx) {
      // The highest bit is the leftmost pixel: a glyph line of 0x81 sets dx 0 and dx 7.
      const bool set = (glyph[dy] & (0x80 >> dx)) != 0;
      pixels_[top + dy][left + dx] = set ? 3 : 0;
    }
  }
  cells_[row - 1][column - 1] = code;
  ++version_;
}

void ScreenStore::scrollUp(int firstRow, int lastRow) {
  // Going from the top down, each row is copied before it is overwritten. With firstRow equal to
  // lastRow nothing moves and the row is only blanked.
  for (int row = firstRow; row < lastRow; ++row) cells_[row - 1] = cells_[row];
  cells_[lastRow - 1].fill(0);
  const int firstPixelRow = (firstRow - 1) * kCellPixels;
  const int lastPixelRow = lastRow * kCellPixels;  // one past the end
  for (int y = firstPixelRow; y + kCellPixels < lastPixelRow; ++y) {
    pixels_[y] = pixels_[y + kCellPixels];
  }
  for (int y = lastPixelRow - kCellPixels; y < lastPixelRow; ++y) pixels_[y].fill(0);
  ++version_;
}

// Leaves background and palette as they are.
void ScreenStore::clear() {
  for (auto& line : pixels_) line.fill(0);
  for (auto& row : cells_) row.fill(0);
  ++version_;
}

std::string ScreenStore::rowText(int row) const {
  std::string text;
  // One code can become several UTF-8 bytes, so the text may be longer than 40 bytes.
  for (std::uint8_t code : cells_[row - 1]) text += code == 0 ? std::string(" ") : Cp437ToUtf8(code);
  return text;
}

void ScreenStore::setColours(int background, int palette) {
  // % keeps the sign in C++, so the second step brings negatives into range: -1 becomes 15, and 17
  // becomes 1.
  background_ = ((background % 16) + 16) % 16;
  palette_ = ((palette % 2) + 2) % 2;
  // Pixels hold indexes, not colours, so the whole picture changes without one being rewritten.
  ++version_;
}

Rgb ScreenStore::colourOf(std::uint8_t index) const {
  index &= 3;
  if (index == 0) return kBackgroundColours[background_];
  // Index 0 is the background, so the palettes start at index 1.
  return kPalettes[palette_][index - 1];
}

}  // namespace lexomar
