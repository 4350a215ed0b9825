// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the text font: every character the keyboard types is drawn, plainly apart from the
// others.
#include "console/glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/drill_letters.h"

namespace lexomar {
namespace {

using namespace test;

int InkPixels(const Glyph& glyph) {
  int pixels = 0;
  for (std::uint8_t row : glyph) pixels += std::popcount(row);
  return pixels;
}

int PixelDistance(const Glyph& a, const Glyph& b) {
  int pixels = 0;
  for (std::size_t row = 0; row < a.size(); ++row) {
    pixels += std::popcount(static_cast<std::uint8_t>(a[row] ^ b[row]));
  }
  return pixels;
}

// The glyph drawn as text, so that a failure shows what the letter looks like.
std::string Picture(std::uint8_t code) {
  std::string picture = "code " + std::to_string(code) + ":\n";
  for (std::uint8_t row : GlyphFor(code)) {
    for (int bit = 7; bit >= 0; --bit) picture += (row >> bit) & 1 ? 'X' : '.';
    picture += '\n';
  }
  return picture;
}

bool RowHasInk(std::uint8_t code, int row) {
  return GlyphFor(code)[row] != 0;
}

TEST(GlyphsTest, EveryPrintableCodeButTheBlankHasInk) {
  for (std::uint8_t code : PrintableCodes()) {
    if (code == ' ') {
      EXPECT_EQ(InkPixels(GlyphFor(code)), 0) << Picture(code);
    } else {
      EXPECT_GE(InkPixels(GlyphFor(code)), 2) << Picture(code);
    }
  }
}

TEST(GlyphsTest, EveryOtherCodeIsBlank) {
  for (int code = 0; code < 256; ++code) {
    if ((code >= 32 && code <= 126) || IsNordicLetter(code)) continue;
    EXPECT_EQ(InkPixels(GlyphFor(static_cast<std::uint8_t>(code))), 0)
        << Picture(static_cast<std::uint8_t>(code));
  }
}

// No two printable characters may look alike on screen; one stray pixel is not enough either.
TEST(GlyphsTest, PrintableGlyphsDifferFromEachOther) {
  const std::vector<std::uint8_t> codes = PrintableCodes();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (std::size_t j = i + 1; j < codes.size(); ++j) {
      EXPECT_GE(PixelDistance(GlyphFor(codes[i]), GlyphFor(codes[j])), 2)
          << Picture(codes[i]) << Picture(codes[j]);
    }
  }
}

TEST(GlyphsTest, LookalikeCharactersAreClearlyDistinct) {
  constexpr std::array<std::pair<char, char>, 25> kLookalikes = {{
      {'O', '0'}, {'o', '0'}, {'O', 'Q'},  {'O', 'D'}, {'I', '1'}, {'I', 'l'}, {'1', 'l'},
      {'l', '|'}, {'I', '|'}, {'1', '|'},  {'i', 'l'}, {'i', 'j'}, {'B', '8'}, {'S', '8'},
      {'S', '5'}, {'Z', '2'}, {'G', '6'},  {'U', 'V'}, {'u', 'v'}, {',', '.'}, {':', ';'},
      {'(', '<'}, {')', '>'}, {'\'', '`'}, {'-', '_'},
  }};
  for (const auto& [first, second] : kLookalikes) {
    const auto a = static_cast<std::uint8_t>(first);
    const auto b = static_cast<std::uint8_t>(second);
    EXPECT_GE(PixelDistance(GlyphFor(a), GlyphFor(b)), 3) << Picture(a) << Picture(b);
  }
}

// The zero is told from the letter O by a stroke inside the ring.
TEST(GlyphsTest, ZeroHasInkInsideTheRingOfTheLetterO) {
  const Glyph& letter = GlyphFor('O');
  const Glyph& zero = GlyphFor('0');
  int insideInk = 0;
  for (std::size_t row = 0; row < letter.size(); ++row) {
    insideInk += std::popcount(static_cast<std::uint8_t>(zero[row] & ~letter[row]));
  }
  EXPECT_GE(insideInk, 3) << Picture('O') << Picture('0');
}

// Lower case has room above the x-height, so the accented letter is its base letter unchanged
// with a mark added in the two top rows.
TEST(GlyphsTest, SmallAccentedLettersAreTheirBaseLetterWithAMarkAbove) {
  for (const NordicLetter& letter : kNordicLetters) {
    if (letter.base < 'a' || letter.base > 'z') continue;
    const auto baseCode = static_cast<std::uint8_t>(letter.base);
    const Glyph& accented = GlyphFor(letter.code);
    const Glyph& base = GlyphFor(baseCode);
    EXPECT_EQ(base[0] | base[1], 0) << Picture(baseCode);
    EXPECT_NE(accented[0] | accented[1], 0) << Picture(letter.code);
    for (std::size_t row = 2; row < base.size(); ++row) {
      EXPECT_EQ(accented[row], base[row]) << Picture(letter.code) << Picture(baseCode);
    }
  }
}

// A capital has to shrink to make room for its mark; it must still differ plainly from the
// bare capital and carry the mark at the very top.
TEST(GlyphsTest, AccentedCapitalsDifferFromTheirBaseLetter) {
  for (const NordicLetter& letter : kNordicLetters) {
    if (letter.base < 'A' || letter.base > 'Z') continue;
    const auto baseCode = static_cast<std::uint8_t>(letter.base);
    EXPECT_GE(PixelDistance(GlyphFor(letter.code), GlyphFor(baseCode)), 4)
        << Picture(letter.code) << Picture(baseCode);
    EXPECT_TRUE(RowHasInk(letter.code, 0)) << Picture(letter.code);
  }
}

// Column 7 is the gap between neighbouring cells: a glyph that reaches it would touch the next.
TEST(GlyphsTest, RightColumnStaysEmpty) {
  for (int code = 0; code < 256; ++code) {
    for (std::uint8_t row : GlyphFor(static_cast<std::uint8_t>(code))) {
      EXPECT_EQ(row & 0x01, 0) << Picture(static_cast<std::uint8_t>(code));
    }
  }
}

// Letters and digits stand on row 6; only the lower case descenders reach into row 7.
TEST(GlyphsTest, LettersAndDigitsShareOneBaseline) {
  std::vector<std::uint8_t> codes;
  for (char c = 'A'; c <= 'Z'; ++c) codes.push_back(static_cast<std::uint8_t>(c));
  for (char c = 'a'; c <= 'z'; ++c) codes.push_back(static_cast<std::uint8_t>(c));
  for (char c = '0'; c <= '9'; ++c) codes.push_back(static_cast<std::uint8_t>(c));
  for (const NordicLetter& letter : kNordicLetters) codes.push_back(letter.code);
  const std::string_view descenders = "gjpqy";
  for (std::uint8_t code : codes) {
    const bool descends = descenders.find(static_cast<char>(code)) != std::string_view::npos;
    EXPECT_TRUE(RowHasInk(code, 6)) << Picture(code);
    EXPECT_EQ(RowHasInk(code, 7), descends) << Picture(code);
  }
}

}  // namespace
}  // namespace lexomar
