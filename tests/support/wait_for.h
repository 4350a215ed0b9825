// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for what a test needs from a real program that tells nobody when it is there (a file,
// a process gone, a line in a log, a page's state), with the test's own deadline: the condition
// is looked at again every `every`, never busily.
#pragma once

#include <chrono>
#include <functional>

namespace lexomar::test {

// Until `done` holds, for at most `limit`; true once it held.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit,
             std::chrono::milliseconds every = std::chrono::milliseconds(20));

}  // namespace lexomar::test
