// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/process_figures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace lexomar::bench {

// Gathers processor time and memory from /proc and picks percentiles from samples. What cannot be
// read counts as zero instead of raising an error, so a total covers only the threads still listed
// when it is taken.
double ProcessorSeconds(pid_t pid) {
  double nanoseconds = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/" + std::to_string(pid) + "/task", error);
       !error && task != std::filesystem::directory_iterator(); task.increment(error)) {
    std::ifstream schedstat(task->path() / "schedstat");
    double taskNanoseconds = 0;
    if (schedstat >> taskNanoseconds) nanoseconds += taskNanoseconds;
  }
  return nanoseconds / 1e9;
}

double ProcessorSeconds(const std::vector<pid_t>& pids) {
  double seconds = 0;
  for (const pid_t pid : pids) seconds += ProcessorSeconds(pid);
  return seconds;
}

long MemoryKb(pid_t pid, std::string_view field) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    // The colon in `field` keeps "Pss:" from matching "Pss_Dirty:"; `atol` skips the blanks and
    // stops before "kB".
    if (line.starts_with(field)) return std::atol(line.c_str() + field.size());
  }
  return 0;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Rounds to the nearest rank: 0.5 of four values gives 0.5 * 3 + 0.5 = 2, the third smallest.
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

double Median(std::vector<double> values) {
  return Percentile(std::move(values), 0.5);
}

}  // namespace lexomar::bench
