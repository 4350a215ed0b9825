// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between code page 437 bytes (what the screen cells and the keyboard hold) and
// UTF-8 text (what files and the text view of the screen hold).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexomar {

// The UTF-8 text of one code page 437 byte: ASCII 32..126 as itself, the Nordic and German
// letters (Ä Ö Å Ü É ä ö å ü é) as their UTF-8, anything else as a blank " ", so that an empty
// or unknown cell shows as a blank when the screen is shown as text.
std::string Cp437ToUtf8(std::uint8_t code);

// A text of code page 437 bytes, one a character as the drill holds every text, as UTF-8: each
// byte as Cp437ToUtf8 gives it, and one that the keyboard does not type as a character (a typed
// Tab, a control character) as `unprintable`.
std::string Cp437TextToUtf8(std::string_view bytes, std::string_view unprintable = " ");

// Decodes the character of `utf8` at `position` and advances `position` past it. Returns the
// code page 437 byte for ASCII 32..126, tab (9) and the Nordic and German letters; std::nullopt
// for any other character. Invalid or truncated UTF-8 is skipped one byte at a time; nothing
// past the end of `utf8` is read. At the end of the text it returns std::nullopt and leaves
// `position` as it is.
std::optional<std::uint8_t> NextCp437(std::string_view utf8, std::size_t& position);

// The code page 437 byte of one Unicode code point, by the same rule as NextCp437: ASCII
// 32..126, tab (9) and the Nordic and German letters; std::nullopt for any other code point.
std::optional<std::uint8_t> Cp437OfCodePoint(char32_t codePoint);

// True for the codes that a keyboard types as a printable character: 32..126 and the Nordic
// and German letters.
bool IsPrintableCp437(std::uint8_t code);

}  // namespace lexomar
