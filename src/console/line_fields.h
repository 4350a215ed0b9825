// SPDX-License-Identifier: GPL-3.0-or-later
// What the line input makes of a typed line: its first text field, or its leading number.
#pragma once

#include <string>
#include <string_view>

namespace lexomar {

// Leading blanks, tabs and line feeds are dropped; the field ends before the first comma unless it
// opens with a double quote, in which case it is what stands between the quotes (commas
// included). Trailing blanks are kept.
std::string TextField(std::string_view line);
// The leading number of the line (after the same leading blanks), else 0.
float NumberField(std::string_view line);

}  // namespace lexomar
