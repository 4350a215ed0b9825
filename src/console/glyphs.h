// SPDX-License-Identifier: GPL-3.0-or-later
// The 8 x 8 text font of the graphics screen: one glyph per code page 437 byte.
#pragma once

#include <array>
#include <cstdint>

namespace lexomar {

// Eight rows of eight pixels; row 0 is the top and bit 7 (0x80) is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a code page 437 byte. Printable ASCII and the Nordic and German letters have
// drawn glyphs; every other code (control codes, other high bytes) is the blank glyph.
const Glyph& GlyphFor(std::uint8_t code);

}  // namespace lexomar
