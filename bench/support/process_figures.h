// SPDX-License-Identifier: GPL-3.0-or-later
// What the benches read of a process on this machine from /proc: its children, its processor
// time, its memory; and the percentiles they print.
#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

#include "support/child_process.h"

namespace lexomar::bench {

// The processes `parent` has started and not yet reaped.
using test::ChildrenOf;

// The processor time `pid` has used, every thread of it, from the scheduler's account in
// nanoseconds (the ticks of /proc/PID/stat are too coarse for an idle program's share).
double ProcessorSeconds(pid_t pid);
double ProcessorSeconds(const std::vector<pid_t>& pids);

// A field of /proc/PID/smaps_rollup in kB: "Rss:" or "Pss:"; 0 for a process that is gone.
long MemoryKb(pid_t pid, std::string_view field);

// The value at `fraction` (0.5: the median, 1: the largest) of `values`; 0 for none.
double Percentile(std::vector<double> values, double fraction);
double Median(std::vector<double> values);

}  // namespace lexomar::bench
