// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/hardest_nouns.h"

#include <algorithm>

namespace lexomar {

// Ranks nouns for one step by the share of their tries that were wrong, counting tries as wrong
// ones plus right answers.
int TriesAt(const NounTally& noun, Step step) {
  const auto index = static_cast<std::size_t>(step);
  return noun.wrongTries[index] + noun.answered[index];
}

std::vector<NounTally> HardestNouns(const std::vector<NounTally>& nouns, Step step) {
  const auto index = static_cast<std::size_t>(step);
  std::vector<NounTally> hardest;
  for (const NounTally& noun : nouns) {
    if (noun.wrongTries[index] > 0) hardest.push_back(noun);
  }
  // wrong(a) / tries(a) > wrong(b) / tries(b), in whole numbers.
  std::stable_sort(hardest.begin(), hardest.end(), [&](const NounTally& a, const NounTally& b) {
    // Cross-multiplying avoids rounding. For 1 wrong of 3 against 2 of 5, the products are 5 and
    // 6, so the second noun ranks higher.
    const long left = static_cast<long>(a.wrongTries[index]) * TriesAt(b, step);
    const long right = static_cast<long>(b.wrongTries[index]) * TriesAt(a, step);
    if (left != right) return left > right;
    return a.tried[index] > b.tried[index];
  });
  // Cut only after sorting, so the worst remain.
  if (hardest.size() > kHardestNouns) hardest.resize(kHardestNouns);
  return hardest;
}

}  // namespace lexomar
