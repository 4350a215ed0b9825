// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/screen_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "console/cp437.h"

namespace lexomar {

namespace {

std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// The code point of the well-formed UTF-8 sequence of `length` bytes at `start`.
char32_t CodePointAt(std::string_view utf8, std::size_t start, std::size_t length) {
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t codePoint = static_cast<unsigned char>(utf8[start]) & kLeadMask[length];
  for (std::size_t index = 1; index < length; ++index) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[start + index]) & 0x3F);
  }
  return codePoint;
}

bool IsControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

ScreenText ToScreenText(std::string_view utf8) {
  ScreenText result;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t start = position;
    const std::optional<std::uint8_t> code = NextCp437(utf8, position);
    if (code && IsPrintableCp437(*code)) {
      result.text += static_cast<char>(*code);
      continue;
    }
    const std::size_t length = position - start;
    const auto lead = static_cast<unsigned char>(utf8[start]);
    // The decoder steps over one byte of a sequence that is not UTF-8; a well-formed sequence
    // beyond ASCII is two to four bytes long.
    if (lead >= 0x80 && length == 1) {
      result.fault = "byte 0x" + Hex(lead, 2) + " is not UTF-8; save the file as UTF-8 text";
      return result;
    }
    const char32_t codePoint = CodePointAt(utf8, start, length);
    const std::string shown = IsControl(codePoint)
                                  ? " (a control character)"
                                  : " (" + std::string(utf8.substr(start, length)) + ")";
    result.fault = "character U+" + Hex(static_cast<unsigned>(codePoint), 4) + shown +
                   " cannot be shown on the drill's screen; use the letters A to Z and " +
                   "\u00C4\u00D6\u00C5\u00DC\u00C9, digits, blanks and the punctuation of a " +
                   "US keyboard";
    return result;
  }
  return result;
}

}  // namespace lexomar
