// SPDX-License-Identifier: GPL-3.0-or-later
// The nouns of most wrong tries in one step: the same list for the text and the HTML page.
#pragma once

#include <vector>

#include "report/class_report.h"

namespace lexomar {

inline constexpr std::size_t kHardestNouns = 10;

// The nouns with at least one wrong try in `step`, most first, at most kHardestNouns; among
// equals the lower noun number first.
std::vector<NounTally> HardestNouns(const std::vector<NounTally>& nouns, Step step);

}  // namespace lexomar
