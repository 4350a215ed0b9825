// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the text font and of the code page 437 <-> UTF-8 conversion.
#include "console/glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace lexomar {
namespace {

constexpr std::uint8_t kCapitalAUmlaut = 0x8E;
constexpr std::uint8_t kCapitalOUmlaut = 0x99;
constexpr std::uint8_t kCapitalARing = 0x8F;
constexpr std::uint8_t kCapitalUUmlaut = 0x9A;
constexpr std::uint8_t kCapitalEAcute = 0x90;
constexpr std::uint8_t kSmallAUmlaut = 0x84;
constexpr std::uint8_t kSmallOUmlaut = 0x94;
constexpr std::uint8_t kSmallARing = 0x86;
constexpr std::uint8_t kSmallUUmlaut = 0x81;
constexpr std::uint8_t kSmallEAcute = 0x82;

struct NordicLetter {
  std::uint8_t code = 0;
  std::string_view utf8;
  char base = 0;  // the letter without its mark
};

constexpr std::array<NordicLetter, 10> kNordicLetters = {{
    {kCapitalAUmlaut, "\xC3\x84", 'A'},
    {kCapitalOUmlaut, "\xC3\x96", 'O'},
    {kCapitalARing, "\xC3\x85", 'A'},
    {kCapitalUUmlaut, "\xC3\x9C", 'U'},
    {kCapitalEAcute, "\xC3\x89", 'E'},
    {kSmallAUmlaut, "\xC3\xA4", 'a'},
    {kSmallOUmlaut, "\xC3\xB6", 'o'},
    {kSmallARing, "\xC3\xA5", 'a'},
    {kSmallUUmlaut, "\xC3\xBC", 'u'},
    {kSmallEAcute, "\xC3\xA9", 'e'},
}};

bool IsNordicLetter(int code) {
  for (const NordicLetter& letter : kNordicLetters) {
    if (letter.code == code) return true;
  }
  return false;
}

// Written out independently of the code under test: ASCII 32..126 and the ten letters.
std::vector<std::uint8_t> PrintableCodes() {
  std::vector<std::uint8_t> codes;
  for (int code = 32; code <= 126; ++code) codes.push_back(static_cast<std::uint8_t>(code));
  for (const NordicLetter& letter : kNordicLetters) codes.push_back(letter.code);
  return codes;
}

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

// Decodes all of `utf8`, failing the test if a step does not move forward.
std::vector<std::optional<std::uint8_t>> DecodeAll(std::string_view utf8) {
  std::vector<std::optional<std::uint8_t>> results;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t before = position;
    results.push_back(NextCp437(utf8, position));
    if (position <= before || position > utf8.size()) {
      ADD_FAILURE() << "position went from " << before << " to " << position << " in a text of "
                    << utf8.size() << " bytes";
      break;
    }
  }
  return results;
}

using Decoded = std::vector<std::optional<std::uint8_t>>;
constexpr std::nullopt_t kSkipped = std::nullopt;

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

TEST(Cp437Test, PrintableCodesAreAsciiAndTheNordicLetters) {
  for (int code = 0; code < 256; ++code) {
    const bool expected = (code >= 32 && code <= 126) || IsNordicLetter(code);
    EXPECT_EQ(IsPrintableCp437(static_cast<std::uint8_t>(code)), expected) << "code " << code;
  }
}

TEST(Cp437Test, NordicLettersConvertToTheirUtf8) {
  for (const NordicLetter& letter : kNordicLetters) {
    EXPECT_EQ(Cp437ToUtf8(letter.code), letter.utf8) << "code " << int{letter.code};
  }
}

TEST(Cp437Test, AsciiIsItselfAndUnknownCodesShowAsABlank) {
  for (int code = 0; code < 256; ++code) {
    if (IsNordicLetter(code)) continue;
    const std::string expected =
        code >= 32 && code <= 126 ? std::string(1, static_cast<char>(code)) : " ";
    EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(code)), expected) << "code " << code;
  }
}

TEST(Cp437Test, PrintableCodesRoundTripThroughUtf8) {
  std::string all;
  Decoded expected;
  for (std::uint8_t code : PrintableCodes()) {
    const std::string utf8 = Cp437ToUtf8(code);
    std::size_t position = 0;
    EXPECT_EQ(NextCp437(utf8, position), code) << "code " << int{code};
    EXPECT_EQ(position, utf8.size()) << "code " << int{code};
    all += utf8;
    expected.push_back(code);
  }
  EXPECT_EQ(DecodeAll(all), expected);
}

// A single code point, as the terminal reads it, maps by the same rule as decoded text.
TEST(Cp437Test, CodePointsMapLikeDecodedText) {
  const std::vector<std::pair<char32_t, std::optional<std::uint8_t>>> cases = {
      {U'A', 'A'},
      {U' ', ' '},
      {U'~', '~'},
      {U'\t', 9},
      {U'\u00C4', 0x8E},
      {U'\u00E9', 0x82},
      {U'\n', std::nullopt},
      {0x7F, std::nullopt},
      {U'\u00C7', std::nullopt},
      {U'\u20AC', std::nullopt},
      {0x110000, std::nullopt},
  };
  for (const auto& [codePoint, code] : cases) {
    EXPECT_EQ(Cp437OfCodePoint(codePoint), code) << "U+" << std::hex << std::uint32_t{codePoint};
  }
}

TEST(Cp437Test, TextMixesKeptAndDroppedCharacters) {
  // "Grüße\tÅsa\n": ß has no code, the tab is kept and the line end is dropped.
  EXPECT_EQ(
      DecodeAll("Gr\xC3\xBC\xC3\x9F"
                "e\t\xC3\x85sa\n"),
      (Decoded{'G', 'r', kSmallUUmlaut, kSkipped, 'e', 9, kCapitalARing, 's', 'a', kSkipped}));
}

TEST(Cp437Test, OtherCharactersAreSkippedWhole) {
  struct Case {
    std::string_view utf8;
    std::string_view what;
  };
  const std::array<Case, 10> kCases = {{
      {"\n", "line feed"},
      {"\r", "carriage return"},
      {std::string_view("\0", 1), "NUL"},
      {"\x7F", "DEL"},
      {"\xC2\x84", "U+0084, the control whose number is the code of a-umlaut"},
      {"\xC3\x83", "A-tilde, next to A-umlaut"},
      {"\xC3\xB8", "o-slash"},
      {"\xC3\x9F", "sharp s"},
      {"\xE2\x82\xAC", "euro sign"},
      {"\xF0\x9F\x98\x80", "emoji"},
  }};
  for (const Case& c : kCases) {
    const std::string text = std::string(c.utf8) + "A";
    std::size_t position = 0;
    EXPECT_EQ(NextCp437(text, position), std::nullopt) << c.what;
    EXPECT_EQ(position, c.utf8.size()) << c.what;
    EXPECT_EQ(NextCp437(text, position), std::optional<std::uint8_t>('A')) << c.what;
  }
}

TEST(Cp437Test, InvalidUtf8IsSkippedOneByteAtATime) {
  struct Case {
    std::string_view utf8;
    Decoded expected;
    std::string_view what;
  };
  const Case kCases[] = {
      {"\x80"
       "A",
       {kSkipped, 'A'},
       "stray continuation byte"},
      {"\xC3", {kSkipped}, "lead byte at the end"},
      {"\xC3"
       "A",
       {kSkipped, 'A'},
       "lead byte before ASCII"},
      {"\xC3\xC3\x84", {kSkipped, kCapitalAUmlaut}, "lead byte before a whole letter"},
      {"\xE2\x82"
       "A",
       {kSkipped, kSkipped, 'A'},
       "three-byte sequence cut short"},
      {"\xF0\x9F\x98", {kSkipped, kSkipped, kSkipped}, "four-byte sequence cut short"},
      {"\xC0\x80", {kSkipped, kSkipped}, "overlong NUL"},
      {"\xC1\x81", {kSkipped, kSkipped}, "overlong A"},
      {"\xE0\x83\x84", {kSkipped, kSkipped, kSkipped}, "overlong A-umlaut"},
      {"\xED\xA0\x80", {kSkipped, kSkipped, kSkipped}, "surrogate half"},
      {"\xF4\x90\x80\x80", {kSkipped, kSkipped, kSkipped, kSkipped}, "beyond U+10FFFF"},
      {"\xF8\x88\x80\x80\x80", Decoded(5, kSkipped), "five-byte form"},
      {"\xFE\xFF"
       "a",
       {kSkipped, kSkipped, 'a'},
       "bytes that never occur"},
  };
  for (const Case& c : kCases) EXPECT_EQ(DecodeAll(c.utf8), c.expected) << c.what;
}

TEST(Cp437Test, NeverReadsPastTheEndOfTheText) {
  // Each view ends inside a valid sequence whose remaining bytes follow in memory.
  const std::string_view kWhole[] = {"\xC3\x84", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  for (std::string_view whole : kWhole) {
    for (std::size_t length = 1; length < whole.size(); ++length) {
      EXPECT_EQ(DecodeAll(whole.substr(0, length)), Decoded(length, kSkipped))
          << whole.size() << "-byte sequence cut to " << length;
    }
  }
}

TEST(Cp437Test, AtTheEndNothingIsDecodedAndThePositionStays) {
  const std::string_view text = "ab";
  for (std::size_t start : {std::size_t{2}, std::size_t{7}}) {
    std::size_t position = start;
    EXPECT_EQ(NextCp437(text, position), std::nullopt);
    EXPECT_EQ(position, start);
  }
  std::size_t position = 0;
  EXPECT_EQ(NextCp437(std::string_view(), position), std::nullopt);
  EXPECT_EQ(position, 0u);
}

}  // namespace
}  // namespace lexomar
