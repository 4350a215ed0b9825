// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/quoted_text.h"

namespace lexomar {

namespace {

// The length of the well-formed UTF-8 sequence at `start` (1 for ASCII), or 0 where the bytes
// there are no such sequence (a stray continuation byte, an overlong form, a surrogate, a code
// point past U+10FFFF, a sequence cut short).
std::size_t SequenceLength(std::string_view text, std::size_t start, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[start]);
  std::size_t length = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards would pass U+10FFFF, so both
  // fall through to 0 like a stray continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    lowest = 0x80;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    lowest = 0x800;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lowest = 0x10000;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which reads length - 1 further bytes unchecked.
  if (text.size() - start < length) return 0;
  for (std::size_t index = 1; index < length; ++index) {
    const auto next = static_cast<unsigned char>(text[start + index]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below 0x800, and ED A0 80 to
  // the surrogate 0xD800.
  if (codePoint < lowest || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

bool IsControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

void AppendEscaped(std::string& quoted, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 up would otherwise give a negative index.
    const auto byte = static_cast<unsigned char>(c);
    quoted += "\\x";
    quoted += kDigits[byte >> 4];
    quoted += kDigits[byte & 0xF];
  }
}

}  // namespace

std::string QuotedForMessage(std::string_view text, std::size_t limit) {
  std::string quoted = "\"";
  std::size_t position = 0;
  for (std::size_t characters = 0; position < text.size(); ++characters) {
    // Reached only while text remains, so a text of exactly `limit` characters gets no dots.
    if (characters == limit) {
      quoted += "...";
      break;
    }
    char32_t codePoint = 0;
    const std::size_t length = SequenceLength(text, position, codePoint);
    if (length == 0) {
      AppendEscaped(quoted, text.substr(position, 1));
      // Only one byte is passed over, so a good sequence right behind a bad byte is still
      // recognised. The bad byte counts as one character.
      ++position;
      continue;
    }
    const std::string_view character = text.substr(position, length);
    if (IsControl(codePoint)) {
      // A C1 control has two bytes: U+0085 becomes \xC2\x85 but counts once.
      AppendEscaped(quoted, character);
    } else {
      quoted += character;
    }
    position += length;
  }
  return quoted + "\"";
}

}  // namespace lexomar
