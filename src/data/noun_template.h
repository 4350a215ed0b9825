// SPDX-License-Identifier: GPL-3.0-or-later
// A noun list written as the CSV file that a teacher's own list is read from.
#pragma once

#include <span>
#include <string>

#include "data/noun_table.h"

namespace lexomar {

// The header line, then one line per noun, in UTF-8 with LF line ends. A field is put in double
// quotes when it holds a comma or a quote or begins or ends with a blank, so that a spreadsheet
// keeps it exactly.
std::string NounTemplate(std::span<const NounRecord> nouns);

}  // namespace lexomar
