// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/frame_screen.h"

#include <cstddef>
#include <map>

#include "console/glyphs.h"
#include "console/screen_store.h"

namespace lexomar::test {

// Unpacks a frame into pixels and reads pixels back as text, so that a test can ask what a screen
// says. FrameRows chains the two steps, and FrameShows searches the rows that come of them. A byte
// holds four pixels, the leftmost in its two highest bits: 0x1B gives the colours 0, 1, 2, 3. A
// frame of the wrong size gives a screen of zeros.
PixelGrid FramePixels(const std::string& frame) {
  PixelGrid pixels(kScreenHeightPixels, std::vector<std::uint8_t>(kScreenWidthPixels, 0));
  if (frame.size() != kScreenWidthPixels * kScreenHeightPixels / 4) return pixels;
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      const auto byte = static_cast<std::uint8_t>(frame[(y * kScreenWidthPixels + x) / 4]);
      pixels[y][x] = static_cast<std::uint8_t>(byte >> (6 - 2 * (x % 4)) & 3);
    }
  }
  return pixels;
}

std::vector<std::string> FrameRows(const std::string& frame) {
  return PixelRows(FramePixels(frame));
}

std::vector<std::string> PixelRows(const PixelGrid& pixels) {
  static const std::map<Glyph, char> kCodes = [] {
    std::map<Glyph, char> codes;
    // Runs downwards so that of two codes with the same glyph the lower is stored last and stays.
    for (int code = 255; code >= 32; --code) {
      codes[GlyphFor(static_cast<std::uint8_t>(code))] = static_cast<char>(code);
    }
    return codes;
  }();
  std::vector<std::string> rows;
  for (int row = 0; row < kTextRows; ++row) {
    std::string text;
    for (int column = 0; column < kTextColumns; ++column) {
      Glyph cell{};
      bool onlyText = true;
      for (int dy = 0; dy < kCellPixels; ++dy) {
        for (int dx = 0; dx < kCellPixels; ++dx) {
          const std::uint8_t colour = pixels[row * kCellPixels + dy][column * kCellPixels + dx];
          if (colour == 3) cell[dy] = static_cast<std::uint8_t>(cell[dy] | 0x80 >> dx);
          if (colour == 1 || colour == 2) onlyText = false;
        }
      }
      const auto found = kCodes.find(cell);
      text += onlyText && found != kCodes.end() ? found->second : '\0';
    }
    rows.push_back(text);
  }
  return rows;
}

bool FrameShows(const std::vector<std::string>& rows, const std::string& text, int row,
                int column) {
  if (rows.size() != static_cast<std::size_t>(kTextRows)) return false;
  // Row and column count from 1. A row needs its column too: the default 0 would make compare
  // throw.
  if (row != 0) return rows[row - 1].compare(column - 1, text.size(), text) == 0;
  for (const auto& line : rows) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace lexomar::test
