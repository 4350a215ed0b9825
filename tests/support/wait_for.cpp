// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/wait_for.h"

#include <thread>

namespace lexomar::test {

// Asks `done` before the clock in each round, so even a zero `limit` gets one look, and so does
// the end of the last sleep.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit,
             std::chrono::milliseconds every) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace lexomar::test
