// SPDX-License-Identifier: GPL-3.0-or-later
// What a user typed or a file held, quoted for a one-line message on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lexomar {

// `text` in double quotes: every control character (a byte below 0x20, DEL and the C1 controls
// U+0080 to U+009F) and every byte that is not part of well-formed UTF-8 written as \xHH, so that
// a message never carries an escape sequence or a line end to the terminal and is always UTF-8;
// a text of more than `limit` characters cut after them, with "..." behind it.
std::string QuotedForMessage(std::string_view text, std::size_t limit = 24);

}  // namespace lexomar
