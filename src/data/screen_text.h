// SPDX-License-Identifier: GPL-3.0-or-later
// Text from a file in the screen's own characters: UTF-8 in, code page 437 out, one byte per
// character as every text of the drill is held.
#pragma once

#include <string>
#include <string_view>

namespace lexomar {

struct ScreenText {
  std::string text;   // the characters, one byte each, when `fault` is empty
  std::string fault;  // what is wrong with the first character that the screen cannot take
};

// Printable ASCII and the letters Ä Ö Å Ü É ä ö å ü é map as the keyboard types them; a byte
// sequence that is not UTF-8, a control character (the tab too) or any other character is a
// fault that names it.
ScreenText ToScreenText(std::string_view utf8);

}  // namespace lexomar
