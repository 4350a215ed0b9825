// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

namespace lexomar {

// The lesson content as one flat list: six items per noun (singular, plural, spelling code,
// pronunciation code, sentence, blank word), the codes written as digits, and "EOF" last.
std::span<const std::string_view> BuiltInNounItems();

}  // namespace lexomar
