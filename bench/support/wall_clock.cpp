// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/wall_clock.h"

#include <chrono>

namespace lexomar::bench {

// Counts from an arbitrary start, so only the difference between two readings means anything.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace lexomar::bench
