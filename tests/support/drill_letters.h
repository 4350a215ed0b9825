// SPDX-License-Identifier: GPL-3.0-or-later
// The characters the drill's keyboard types, written out independently of the code under test:
// the codes of the ten Nordic and German letters in code page 437, their UTF-8 and their base
// letters, for the tests of the font and of the conversion alike.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lexomar::test {

inline constexpr std::uint8_t kCapitalAUmlaut = 0x8E;
inline constexpr std::uint8_t kCapitalOUmlaut = 0x99;
inline constexpr std::uint8_t kCapitalARing = 0x8F;
inline constexpr std::uint8_t kCapitalUUmlaut = 0x9A;
inline constexpr std::uint8_t kCapitalEAcute = 0x90;
inline constexpr std::uint8_t kSmallAUmlaut = 0x84;
inline constexpr std::uint8_t kSmallOUmlaut = 0x94;
inline constexpr std::uint8_t kSmallARing = 0x86;
inline constexpr std::uint8_t kSmallUUmlaut = 0x81;
inline constexpr std::uint8_t kSmallEAcute = 0x82;

struct NordicLetter {
  std::uint8_t code = 0;
  std::string_view utf8;
  char base = 0;  // the letter without its mark
};

inline constexpr std::array<NordicLetter, 10> kNordicLetters = {{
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

inline bool IsNordicLetter(int code) {
  for (const NordicLetter& letter : kNordicLetters) {
    if (letter.code == code) return true;
  }
  return false;
}

// Written out independently of the code under test: ASCII 32..126 and the ten letters.
inline std::vector<std::uint8_t> PrintableCodes() {
  std::vector<std::uint8_t> codes;
  for (int code = 32; code <= 126; ++code) codes.push_back(static_cast<std::uint8_t>(code));
  for (const NordicLetter& letter : kNordicLetters) codes.push_back(letter.code);
  return codes;
}

}  // namespace lexomar::test
