#include "console/terminal/terminal_keys.h"

#include <curses.h>

#include <array>
#include <string>
#include <utility>

#include "console/cp437.h"

namespace lexomar {

namespace {
constexpr std::array<std::pair<int, std::uint8_t>, 12> kEditingKeys{{
    {KEY_HOME, 71},
    {KEY_UP, 72},
    {KEY_PPAGE, 73},
    {KEY_LEFT, 75},
    {KEY_RIGHT, 77},
    {KEY_END, 79},
    {KEY_DOWN, 80},
    {KEY_NPAGE, 81},
    {KEY_IC, 82},
    {KEY_DC, 83},
    {KEY_F(11), 133},
    {KEY_F(12), 134},
}};

std::string Utf8Of(char32_t codePoint) {
  std::string text;
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (codePoint >> 18));
    text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return text;
}
}  // namespace

std::optional<Key> KeyFromCurses(bool isKeyCode, unsigned value) {
  if (isKeyCode) {
    const int code = static_cast<int>(value);
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
      return keys::FunctionKey(code - KEY_F(1) + 1);
    }
    if (code == KEY_BACKSPACE) return keys::Backspace;
    if (code == KEY_ENTER) return keys::Enter;
    for (const auto& [curses, scan] : kEditingKeys) {
      if (curses == code) return Key::Special(scan);
    }
    return std::nullopt;
  }
  switch (value) {
    case '\r':
    case '\n':
      return keys::Enter;
    case 8:
    case 127:  // what most terminals send for Backspace
      return keys::Backspace;
    case '\t':
      return keys::Tab;
    case 27:
      return keys::Esc;
    default:
      break;
  }
  if (value > 0x10FFFF) return std::nullopt;
  const std::string utf8 = Utf8Of(static_cast<char32_t>(value));
  std::size_t position = 0;
  const auto code = NextCp437(utf8, position);
  if (code && IsPrintableCp437(*code)) return Key::Character(*code);
  return std::nullopt;
}

std::vector<Key> JoinEscapeZero(const std::vector<Key>& keysReadTogether) {
  std::vector<Key> result;
  for (std::size_t i = 0; i < keysReadTogether.size(); ++i) {
    if (keysReadTogether[i] == keys::Esc && i + 1 < keysReadTogether.size() &&
        keysReadTogether[i + 1] == Key::Character('0')) {
      result.push_back(keys::F10);
      ++i;
    } else {
      result.push_back(keysReadTogether[i]);
    }
  }
  return result;
}

}  // namespace lexomar
