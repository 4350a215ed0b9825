// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lexomar {

namespace {
// Reads a file or an open descriptor into a string under a byte limit. ReadWholeFile opens the
// path and uses fstat to turn away what need not be read, then hands the descriptor to
// ReadWholeDescriptor, which reads chunk by chunk until the end or the limit. Both empty the
// string first, and a fault leaves it empty.
constexpr std::size_t kChunkBytes = 65536;

FileReadFault Fault(FileReadFault::Kind kind, int errorNumber = 0) {
  return FileReadFault{kind, errorNumber};
}
}  // namespace

std::optional<FileReadFault> ReadWholeDescriptor(int descriptor, const WholeFileLimits& limits,
                                                 std::string& content) {
  content.clear();
  // One byte more than the limit tells a file over it from one just at it.
  const std::size_t most = limits.cutAtLimit ? limits.maxBytes : limits.maxBytes + 1;
  while (content.size() < most) {
    const std::size_t done = content.size();
    const std::size_t chunk = std::min(kChunkBytes, most - done);
    // Grown by a whole chunk for read to fill, then cut back to the bytes that came; an
    // interrupted read drops the chunk and tries again.
    content.resize(done + chunk);
    const ssize_t n = ::read(descriptor, content.data() + done, chunk);
    if (n < 0 && errno == EINTR) {
      content.resize(done);
      continue;
    }
    if (n < 0) {
      const int errorNumber = errno;
      content.clear();
      return Fault(
          errorNumber == EISDIR ? FileReadFault::Kind::kFolder : FileReadFault::Kind::kCannotRead,
          errorNumber);
    }
    content.resize(done + static_cast<std::size_t>(n));
    if (n == 0) return std::nullopt;
  }
  // With maxBytes 10 the loop asks for up to 11 bytes, and the eleventh proves the file too large.
  // With cutAtLimit it stops at 10, so this never holds.
  if (content.size() > limits.maxBytes) {
    content.clear();
    return Fault(FileReadFault::Kind::kTooLarge);
  }
  return std::nullopt;
}

std::optional<FileReadFault> ReadWholeFile(const std::string& path, const WholeFileLimits& limits,
                                           std::string& content) {
  content.clear();
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, so the check of its kind
  // below is reached.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (limits.regularOnly ? O_NONBLOCK : 0);
  const int descriptor = ::open(path.c_str(), flags);
  if (descriptor < 0) return Fault(FileReadFault::Kind::kCannotOpen, errno);
  struct stat status {};
  std::optional<FileReadFault> fault;
  if (::fstat(descriptor, &status) != 0) {
    fault = Fault(FileReadFault::Kind::kCannotRead, errno);
  } else if (S_ISDIR(status.st_mode)) {
    fault = Fault(FileReadFault::Kind::kFolder, EISDIR);
  } else if (limits.regularOnly && !S_ISREG(status.st_mode)) {
    fault = Fault(FileReadFault::Kind::kNotRegular);
  } else if (S_ISREG(status.st_mode) && !limits.cutAtLimit &&
             static_cast<std::uintmax_t>(status.st_size) > limits.maxBytes) {
    fault = Fault(FileReadFault::Kind::kTooLarge);  // refused without reading it
  } else {
    fault = ReadWholeDescriptor(descriptor, limits, content);
  }
  ::close(descriptor);
  return fault;
}

}  // namespace lexomar
