// SPDX-License-Identifier: GPL-3.0-or-later
// The counts of the real-time front-ends: one count is 100 microseconds of the monotonic clock,
// so the marker's rest of 7000 counts at the fastest speed lasts 0.7 seconds.
#pragma once

#include "console/frontend.h"

namespace lexomar {

inline constexpr Counts kMicrosecondsPerCount = 100;
inline constexpr Counts kCountsPerMillisecond = 1000 / kMicrosecondsPerCount;

class RealtimeClock {
 public:
  RealtimeClock();

  // Counts since the clock was made.
  Counts now() const;

  // How many whole milliseconds a wait until `deadline` may sleep so as not to wake before it:
  // rounded up, 0 when the deadline has come, at most `capMs`.
  int millisecondsUntil(Counts deadline, int capMs) const;

 private:
  Counts startMicroseconds_ = 0;
};

}  // namespace lexomar
