// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal/terminal_keys.h"

#include <curses.h>

#include <array>
#include <utility>

#include "console/cp437.h"

namespace lexomar {

namespace {
// Keys that become a special key by lookup. F11 and F12 stand here because the range test in
// KeyFromCurses ends at F10.
constexpr std::array<std::pair<int, std::uint8_t>, 12> kEditingKeys{{
    {KEY_HOME, keys::kScanHome},
    {KEY_UP, keys::kScanUp},
    {KEY_PPAGE, keys::kScanPageUp},
    {KEY_LEFT, keys::kScanLeft},
    {KEY_RIGHT, keys::kScanRight},
    {KEY_END, keys::kScanEnd},
    {KEY_DOWN, keys::kScanDown},
    {KEY_NPAGE, keys::kScanPageDown},
    {KEY_IC, keys::kScanInsert},
    {KEY_DC, keys::kScanDelete},
    {KEY_F(11), keys::kScanF11},
    {KEY_F(12), keys::kScanF12},
}};
}  // namespace

// The flag is needed because the two number ranges overlap: 259 is KEY_UP as a key code but a
// letter as a character.
std::optional<Key> KeyFromCurses(bool isKeyCode, unsigned value) {
  if (isKeyCode) {
    const int code = static_cast<int>(value);
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
      // KEY_F numbers are consecutive, so the difference plus 1 is the function key's own number.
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
  const auto code = Cp437OfCodePoint(static_cast<char32_t>(value));
  // A character that code page 437 lacks, or whose code is not printable, gives no key, and
  // readKeys passes over it.
  if (code && IsPrintableCp437(*code)) return Key::Character(*code);
  return std::nullopt;
}

// Pairs are sought from the left, each key being used once: Esc, Esc, 0 gives Esc, F10. An Esc
// that ends the list stays an Esc, even if a 0 comes with the next read.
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
