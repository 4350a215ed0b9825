// SPDX-License-Identifier: GPL-3.0-or-later
// The server's open files: every socket it makes is closed on exec, so that no run (nor a
// program a run hands over to) holds a student's connection or the listening socket; and the
// connections it takes never use up the descriptors that its runs' channels need.
#pragma once

#include <cstddef>

namespace lexomar {

// Descriptors the server keeps for itself besides its connections and its runs' channels:
// standard streams, the event loop's own, the listening socket, a report's files being read.
inline constexpr std::size_t kOwnDescriptors = 32;

// Marks `descriptor` to be closed when this process starts another program.
void SetCloseOnExec(int descriptor);

// Raises the soft limit of open files to the hard limit; returns the limit now in force.
std::size_t RaiseOpenFilesLimit();

struct DescriptorBudget {
  std::size_t runs = 0;
  std::size_t connections = 0;
};
// The runs and connections that fit in `openFiles` descriptors, at most the `runs` and
// `connections` asked for: each run holds its channel, each connection its socket. Nothing fits
// (zero connections) below kOwnDescriptors + 2.
DescriptorBudget FitDescriptors(std::size_t openFiles, std::size_t runs, std::size_t connections);

}  // namespace lexomar
