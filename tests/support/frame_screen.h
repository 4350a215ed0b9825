// SPDX-License-Identifier: GPL-3.0-or-later
// A frame of the browser protocol (16,000 bytes, 2 bits a pixel) read back: its pixels by
// colour index, and the text its cells show, found by matching each cell against the font.
// It needs nothing of the test framework, so that the benchmarks read frames with it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexomar::test {

// Pixels by colour index (0 to 3), 200 rows of 320; the lesson tests' type of the same name.
using PixelGrid = std::vector<std::vector<std::uint8_t>>;

PixelGrid FramePixels(const std::string& frame);

// 25 rows of 40 code page 437 bytes; a blank for an empty cell, 0 for a cell that holds no
// character of the font (a drawn line, the marker's frame).
std::vector<std::string> FrameRows(const std::string& frame);
// The same for a screen's pixels by colour index.
std::vector<std::string> PixelRows(const PixelGrid& pixels);

// Whether `text` (code page 437 bytes) stands on some row, or at `row`, `column` when row != 0.
bool FrameShows(const std::vector<std::string>& rows, const std::string& text, int row = 0,
                int column = 0);

}  // namespace lexomar::test
