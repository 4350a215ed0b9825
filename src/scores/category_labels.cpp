// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/category_labels.h"

#include "data/noun_file_format.h"

namespace lexomar {

// Turns a category code, counted from 1, into its label at index code - 1 of the set's table.
std::string_view CategoryLabel(CodeSet set, int code) {
  const auto& labels = set == CodeSet::kSpelling ? kSpellingLabels : kEndingLabels;
  return labels.at(static_cast<std::size_t>(code - 1));
}

}  // namespace lexomar
