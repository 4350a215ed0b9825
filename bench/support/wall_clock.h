// SPDX-License-Identifier: GPL-3.0-or-later
// The clock the benches measure with.
#pragma once

namespace lexomar::bench {

// Seconds of the monotonic clock. It is the same in every process of the machine, so a time
// taken before a fork can be compared with one taken in the child.
double WallSeconds();

}  // namespace lexomar::bench
