// SPDX-License-Identifier: GPL-3.0-or-later
// A key as the keyboard poll returns it: one character, or code 0 and the scan code of a special
// key.
#pragma once

#include <cstdint>
#include <string>

namespace lexomar {

struct Key {
  std::uint8_t code = 0;  // the character; 0 for a special key
  std::uint8_t scan = 0;  // the scan code of a special key; 0 for a character

  static constexpr Key Character(std::uint8_t character) { return Key{character, 0}; }
  static constexpr Key Special(std::uint8_t scanCode) { return Key{0, scanCode}; }

  bool isSpecial() const { return code == 0; }
  // The poll's text: one character, or two (code 0 and the scan code).
  std::string text() const {
    return isSpecial() ? std::string{'\0', static_cast<char>(scan)}
                       : std::string(1, static_cast<char>(code));
  }
  friend bool operator==(const Key&, const Key&) = default;
};

namespace keys {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
// The scan codes of a PC keyboard for the keys that reach the poll as code 0 and a scan code.
inline constexpr std::uint8_t kScanF1 = 59;  // F1 to F10 are scan codes 59 to 68
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanInsert = 82;
inline constexpr std::uint8_t kScanDelete = 83;
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;

inline constexpr Key Enter = Key::Character(kEnter);
inline constexpr Key Esc = Key::Character(kEsc);
inline constexpr Key Backspace = Key::Character(kBackspace);
inline constexpr Key Tab = Key::Character(kTab);
inline constexpr Key Left = Key::Special(kScanLeft);
inline constexpr Key F10 = Key::Special(kScanF10);
constexpr Key FunctionKey(int number) {
  return Key::Special(static_cast<std::uint8_t>(kScanF1 + number - 1));
}
}  // namespace keys

}  // namespace lexomar
