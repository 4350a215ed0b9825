// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>

namespace lexomar {

namespace {
// A hard limit of "unlimited" is taken as this many: the kernel refuses more for one process.
constexpr rlim_t kMostOpenFiles = 1 << 20;
}  // namespace

void SetCloseOnExec(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFD);
  if (flags >= 0) fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

std::size_t RaiseOpenFilesLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  const rlim_t wanted = std::min(limit.rlim_max, kMostOpenFiles);
  if (limit.rlim_cur < wanted) {
    rlimit raised = limit;
    raised.rlim_cur = wanted;
    // Where the kernel allows less than the hard limit (its own ceiling), the old one stays.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

DescriptorBudget FitDescriptors(std::size_t openFiles, std::size_t runs, std::size_t connections) {
  if (openFiles < kOwnDescriptors + 2) return {};
  const std::size_t room = openFiles - kOwnDescriptors;
  // Every run has a connection too, so at most half the room goes to runs.
  DescriptorBudget budget;
  budget.runs = std::min(runs, room / 2);
  budget.connections = std::min(connections, room - budget.runs);
  return budget;
}

}  // namespace lexomar
