// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole before anything uses it, with a limit on its size, so that an outside
// file (a noun list, a key script, a token file, a scores file) can never fill the memory: a
// device that never ends stops at the limit. Each caller words the faults itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace lexomar {

struct FileReadFault {
  enum class Kind {
    kCannotOpen,  // the system refused to open it: errorNumber
    kFolder,      // a folder (errorNumber is EISDIR)
    kNotRegular,  // a device, a FIFO or a socket where only a regular file is read
    kTooLarge,    // more than the limit's bytes
    kCannotRead,  // a read failed: errorNumber
  };
  Kind kind = Kind::kCannotRead;
  int errorNumber = 0;
};

struct WholeFileLimits {
  std::size_t maxBytes = 0;
  // Only a regular file is read at all, opened without waiting, so that a FIFO or a device
  // among the files never blocks the reader.
  bool regularOnly = false;
  // More than maxBytes is cut to its first maxBytes instead of refused.
  bool cutAtLimit = false;
};

// Reads the file at `path` into `content` (whose room is reused from call to call); nothing, or
// what is wrong.
std::optional<FileReadFault> ReadWholeFile(const std::string& path, const WholeFileLimits& limits,
                                           std::string& content);

// The same for what an open descriptor gives until its end (standard input); it stays open.
std::optional<FileReadFault> ReadWholeDescriptor(int descriptor, const WholeFileLimits& limits,
                                                 std::string& content);

}  // namespace lexomar
