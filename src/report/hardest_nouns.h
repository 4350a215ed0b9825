// SPDX-License-Identifier: GPL-3.0-or-later
// The nouns that went wrong most often in one step: the same list for the text and the HTML page.
// They are ranked by the share of tries that were wrong, not by the count of wrong tries, which
// would put the first nouns highest only because every run reaches them.
#pragma once

#include <vector>

#include "report/class_report.h"

namespace lexomar {

inline constexpr std::size_t kHardestNouns = 10;

// A step's tries at a noun: each wrong one, and the one right try of every run that answered it.
int TriesAt(const NounTally& noun, Step step);

// The nouns with at least one wrong try in `step`, the highest share of wrong tries first, at
// most kHardestNouns; among equal shares the noun more runs tried first, then the lower number.
std::vector<NounTally> HardestNouns(const std::vector<NounTally>& nouns, Step step);

}  // namespace lexomar
