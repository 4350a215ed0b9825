// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/realtime_clock.h"

#include <time.h>

#include <algorithm>

namespace lexomar {

namespace {
// Measures the time since construction on the monotonic clock, which setting the system's date
// does not move, and turns it into counts and capped sleep times.
Counts MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Counts>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}
}  // namespace

RealtimeClock::RealtimeClock() : startMicroseconds_(MonotonicMicroseconds()) {}

Counts RealtimeClock::now() const {
  return (MonotonicMicroseconds() - startMicroseconds_) / kMicrosecondsPerCount;
}

int RealtimeClock::millisecondsUntil(Counts deadline, int capMs) const {
  const Counts current = now();
  if (deadline <= current) return 0;
  const Counts remaining = deadline - current;
  // Compared before the cast to int, so a far deadline cannot overflow it.
  if (remaining / kCountsPerMillisecond >= capMs) return capMs;
  // 11 counts left give (11 + 9) / 10 = 2 milliseconds.
  return static_cast<int>((remaining + kCountsPerMillisecond - 1) / kCountsPerMillisecond);
}

}  // namespace lexomar
