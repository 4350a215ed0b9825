// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/hardest_nouns.h"

#include <algorithm>

namespace lexomar {

std::vector<NounTally> HardestNouns(const std::vector<NounTally>& nouns, Step step) {
  const auto index = static_cast<std::size_t>(step);
  std::vector<NounTally> hardest;
  for (const NounTally& noun : nouns) {
    if (noun.wrongTries[index] > 0) hardest.push_back(noun);
  }
  std::stable_sort(hardest.begin(), hardest.end(), [index](const NounTally& a, const NounTally& b) {
    return a.wrongTries[index] > b.wrongTries[index];
  });
  if (hardest.size() > kHardestNouns) hardest.resize(kHardestNouns);
  return hardest;
}

}  // namespace lexomar
