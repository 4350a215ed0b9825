// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the code page 437 <-> UTF-8 conversion: one character, decoded text, whole texts.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/drill_letters.h"

namespace lexomar {
namespace {

using namespace test;

// Decodes all of `utf8`, failing the test if a step does not move forward.
std::vector<std::optional<std::uint8_t>> DecodeAll(std::string_view utf8) {
  std::vector<std::optional<std::uint8_t>> results;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t before = position;
    results.push_back(NextCp437(utf8, position));
    // A position that stays put would make the loop endless, so the failure is recorded and the
    // loop left. ADD_FAILURE serves here because the ASSERT macros return without a value and
    // cannot stand in a function that has a result.
    if (position <= before || position > utf8.size()) {
      ADD_FAILURE() << "position went from " << before << " to " << position << " in a text of "
                    << utf8.size() << " bytes";
      break;
    }
  }
  return results;
}

using Decoded = std::vector<std::optional<std::uint8_t>>;
// One entry stands for one call that found no code, not for one byte: a valid character without a
// code gives a single entry for all its bytes, while a broken sequence gives an entry for each.
constexpr std::nullopt_t kSkipped = std::nullopt;

TEST(Cp437Test, PrintableCodesAreAsciiAndTheNordicLetters) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int code = 0; code < 256; ++code) {
    const bool expected = (code >= 32 && code <= 126) || IsNordicLetter(code);
    EXPECT_EQ(IsPrintableCp437(static_cast<std::uint8_t>(code)), expected) << "code " << code;
  }
}

TEST(Cp437Test, NordicLettersConvertToTheirUtf8) {
  for (const NordicLetter& letter : kNordicLetters) {
    // The braces turn the code into an int, so that a failure prints its number and not a raw
    // character.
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
    // Checking the position as well as the code shows that a letter of several bytes is consumed
    // to its last one. The joined text below then shows that neighbours do not disturb each other.
    EXPECT_EQ(position, utf8.size()) << "code " << int{code};
    all += utf8;
    expected.push_back(code);
  }
  EXPECT_EQ(DecodeAll(all), expected);
}

// A single code point, as the terminal reads it, maps by the same rule as decoded text.
TEST(Cp437Test, CodePointsMapLikeDecodedText) {
  // A place in code page 437 is not enough: U+00C7 has one there, yet nothing is expected for it.
  // Tab gives 9 while line feed gives nothing. 0x110000 is a plain number because it lies one past
  // the last code point, where no character literal can reach.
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
    // The cast is needed for the message, since C++20 streams refuse a char32_t.
    EXPECT_EQ(Cp437OfCodePoint(codePoint), code) << "U+" << std::hex << std::uint32_t{codePoint};
  }
}

// The literal is split after \x9F because a hex escape takes every hex digit that follows, and the
// "e" would be read as one more. The 13 bytes give ten entries, one for each character.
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
  // NUL is given with its length, as a view made from the bare literal would end at the zero byte
  // and hold nothing.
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
    // The "A" marks where the skip must end: after the euro sign the position is 3, and the next
    // call has to give the letter. A skip that is too short or too long would miss it.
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
  // Stepping a single byte lets decoding pick up again at the earliest point: in C3 C3 84 the
  // first byte is dropped and the other two still give A-umlaut. The overlong forms would pass for
  // letters if only their bits were joined: C1 81 comes to 0x41, "A", and E0 83 84 to 0xC4,
  // A-umlaut.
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
      // Reading too far would show in the result: C3 cut to one byte must give one skipped entry,
      // though the 84 that would complete the letter is next in memory.
      EXPECT_EQ(DecodeAll(whole.substr(0, length)), Decoded(length, kSkipped))
          << whole.size() << "-byte sequence cut to " << length;
    }
  }
}

TEST(Cp437Test, AtTheEndNothingIsDecodedAndThePositionStays) {
  const std::string_view text = "ab";
  // 2 is exactly the end and 7 lies beyond it; the position must not be pulled back to 2 either.
  // The result looks the same as for a skipped character, so a caller has to compare the position
  // with the size to know when to stop, as DecodeAll does.
  for (std::size_t start : {std::size_t{2}, std::size_t{7}}) {
    std::size_t position = start;
    EXPECT_EQ(NextCp437(text, position), std::nullopt);
    EXPECT_EQ(position, start);
  }
  std::size_t position = 0;
  EXPECT_EQ(NextCp437(std::string_view(), position), std::nullopt);
  EXPECT_EQ(position, 0u);
}

// A whole text of the drill, as the log, the teacher's page, the report and the scores file's
// name on disk show it: each character the keyboard types as its UTF-8, any other byte as the
// stand-in the caller names.
TEST(Cp437Test, DrillTextsConvertWholeWithAStandInForTheRest) {
  // Starting from a std::string makes each + append; a literal plus a char would move a pointer
  // instead. Tab, 0x01, 0x7F and 0xFF are the four bytes to be replaced, so with "?" one mark
  // follows the L and three follow the e-acute.
  const std::string drillText = std::string("K") + static_cast<char>(kCapitalAUmlaut) + "L\t" +
                                static_cast<char>(kSmallEAcute) + '\x01' + "\x7F" + "\xFF.";
  struct Case {
    std::string_view unprintable;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {" ", "K\xC3\x84L \xC3\xA9   ."},
      {"?", "K\xC3\x84L?\xC3\xA9???."},
      {"_", "K\xC3\x84L_\xC3\xA9___."},
      {"", "K\xC3\x84L\xC3\xA9."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437TextToUtf8(drillText, c.unprintable), c.expected) << '"' << c.unprintable << '"';
  }
  EXPECT_EQ(Cp437TextToUtf8(drillText), cases[0].expected);
  EXPECT_EQ(Cp437TextToUtf8(""), "");
}

}  // namespace
}  // namespace lexomar
