// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/cp437.h"

#include <array>

namespace lexomar {
namespace {

struct Letter {
  std::uint8_t code = 0;
  char32_t codePoint = 0;
};

// The code page 437 letters beyond ASCII that a Nordic or German keyboard types.
constexpr std::array<Letter, 10> kLetters = {{
    {0x8E, U'\u00C4'},  // Ä
    {0x99, U'\u00D6'},  // Ö
    {0x8F, U'\u00C5'},  // Å
    {0x9A, U'\u00DC'},  // Ü
    {0x90, U'\u00C9'},  // É
    {0x84, U'\u00E4'},  // ä
    {0x94, U'\u00F6'},  // ö
    {0x86, U'\u00E5'},  // å
    {0x81, U'\u00FC'},  // ü
    {0x82, U'\u00E9'},  // é
}};

// All letters fit in two UTF-8 bytes, which keeps the encoder below simple.
constexpr bool AllBelowThreeByteRange() {
  for (const Letter& letter : kLetters) {
    if (letter.codePoint >= 0x800) return false;
  }
  return true;
}
static_assert(AllBelowThreeByteRange());

constexpr std::uint8_t kTab = 9;

bool IsPrintableAscii(char32_t codePoint) {
  return codePoint >= 32 && codePoint <= 126;
}

// Reads `length` - 1 continuation bytes after the lead byte at `start`; std::nullopt when one
// of them is not a continuation byte or the result is not a valid, shortest-form scalar value.
std::optional<char32_t> DecodeSequence(std::string_view utf8, std::size_t start, std::size_t length,
                                       char32_t leadBits) {
  static constexpr std::array<char32_t, 5> kShortestByLength = {0, 0, 0x80, 0x800, 0x10000};
  char32_t codePoint = leadBits;
  for (std::size_t index = 1; index < length; ++index) {
    const auto byte = static_cast<unsigned char>(utf8[start + index]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  if (codePoint < kShortestByLength[length]) return std::nullopt;  // overlong form
  if (codePoint > 0x10FFFF) return std::nullopt;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return std::nullopt;  // surrogate half
  return codePoint;
}

}  // namespace

std::string Cp437ToUtf8(std::uint8_t code) {
  if (IsPrintableAscii(code)) return std::string(1, static_cast<char>(code));
  for (const Letter& letter : kLetters) {
    if (letter.code == code) {
      return std::string{static_cast<char>(0xC0 | (letter.codePoint >> 6)),
                         static_cast<char>(0x80 | (letter.codePoint & 0x3F))};
    }
  }
  return " ";
}

std::optional<std::uint8_t> NextCp437(std::string_view utf8, std::size_t& position) {
  if (position >= utf8.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(utf8[position]);

  if (lead < 0x80) {
    ++position;
    if (IsPrintableAscii(lead) || lead == kTab) return lead;
    return std::nullopt;
  }

  std::size_t length = 0;
  char32_t leadBits = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    leadBits = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    leadBits = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    leadBits = lead & 0x07;
  } else {
    ++position;  // a stray continuation byte or a byte that never starts a sequence
    return std::nullopt;
  }

  const std::optional<char32_t> codePoint = utf8.size() - position < length
                                                ? std::nullopt
                                                : DecodeSequence(utf8, position, length, leadBits);
  if (!codePoint) {
    ++position;  // skip only the lead byte so that the text after it is still read
    return std::nullopt;
  }
  position += length;
  return Cp437OfCodePoint(*codePoint);
}

std::optional<std::uint8_t> Cp437OfCodePoint(char32_t codePoint) {
  if (IsPrintableAscii(codePoint) || codePoint == kTab) return static_cast<std::uint8_t>(codePoint);
  for (const Letter& letter : kLetters) {
    if (letter.codePoint == codePoint) return letter.code;
  }
  return std::nullopt;
}

std::string Cp437TextToUtf8(std::string_view bytes, std::string_view unprintable) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (IsPrintableCp437(code)) {
      text += Cp437ToUtf8(code);
    } else {
      text += unprintable;
    }
  }
  return text;
}

bool IsPrintableCp437(std::uint8_t code) {
  if (IsPrintableAscii(code)) return true;
  for (const Letter& letter : kLetters) {
    if (letter.code == code) return true;
  }
  return false;
}

}  // namespace lexomar
