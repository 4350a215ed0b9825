// A key as the keyboard poll returns it: one character, or code 0 and the scan code of a special key.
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
inline constexpr std::uint8_t kScanF1 = 59;  // F1 to F10 are scan codes 59 to 68
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanLeft = 75;

inline constexpr Key Enter = Key::Character(kEnter);
inline constexpr Key Esc = Key::Character(kEsc);
inline constexpr Key Backspace = Key::Character(kBackspace);
inline constexpr Key Tab = Key::Character(kTab);
inline constexpr Key Left = Key::Special(kScanLeft);
inline constexpr Key F10 = Key::Special(kScanF10);
constexpr Key FunctionKey(int number) { return Key::Special(static_cast<std::uint8_t>(kScanF1 + number - 1)); }
}  // namespace keys

}  // namespace lexomar
