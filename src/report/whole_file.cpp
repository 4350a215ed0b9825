// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "report/report_texts.h"

namespace lexomar {

namespace {

// Reads and writes whole files with POSIX calls and reports failure as a text, where an empty one
// means success. Both readers open the file first and then ask the open descriptor for its type
// and size, so the checks and the reading concern the same file. Writing content goes through the
// WriteFileInPlace that takes a function; that one owns the temporary file from its making until
// it is renamed or removed. Each of its steps runs only while no fault has been noted.
std::string Reason(int errorNumber) {
  return std::strerror(errorNumber);
}

bool WriteAll(int descriptor, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(descriptor, content.data() + done, content.size() - done);
    // A signal before anything was written is no failure; the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, otherwise the loop could go round without getting on.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  // Any failure of stat gives nothing, not only a missing file.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

std::string ReadWholeFile(const std::string& path, std::uintmax_t maxBytes, std::string& content) {
  content.clear();
  // Not blocking on a FIFO or a device: only a regular file is read at all.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return "cannot be read: " + Reason(errno);
  struct stat status {};
  std::string fault;
  if (::fstat(descriptor, &status) != 0) {
    fault = "cannot be read: " + Reason(errno);
  } else if (!S_ISREG(status.st_mode)) {
    fault = "not a regular file";
  } else if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    fault = "larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MiB, not a scores file";
  } else {
    // The size seen by fstat fixes how much is read; what is added to the file afterwards is left
    // out.
    content.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = ::read(descriptor, content.data() + done, content.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        fault = "cannot be read: " + Reason(errno);
        break;
      }
      if (n == 0) break;  // it shrank while being read
      done += static_cast<std::size_t>(n);
    }
    // Cuts off the part of the buffer that was not filled. After a failed read content still holds
    // the bytes read so far, so the caller must look at the fault first.
    content.resize(done);
  }
  ::close(descriptor);
  return fault;
}

std::string ReadFileStart(const std::string& path, std::uintmax_t maxBytes, std::string& content) {
  content.clear();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return "cannot be read: " + Reason(errno);
  struct stat status {};
  std::string fault;
  if (::fstat(descriptor, &status) != 0) {
    fault = "cannot be read: " + Reason(errno);
  } else if (!S_ISREG(status.st_mode)) {
    fault = "not a regular file";
  } else {
    // Unlike in ReadWholeFile, a larger file is no fault: with a limit of 4096, a file of 10000
    // bytes gives its first 4096 and one of 100 gives all 100.
    content.resize(static_cast<std::size_t>(
        std::min<std::uintmax_t>(maxBytes, static_cast<std::uintmax_t>(status.st_size))));
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = ::read(descriptor, content.data() + done, content.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fault = "cannot be read: " + Reason(errno);
      // Ends the loop on a failure, noted just above, as well as at an early end of the file,
      // which is none.
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    content.resize(done);
  }
  ::close(descriptor);
  return fault;
}

std::string WriteFileInPlace(const std::string& path, const std::string& content) {
  return WriteFileInPlace(path, [&](const std::string& temporary) -> std::string {
    // Neither O_CREAT nor O_TRUNC is needed, as the other overload has already made this file,
    // empty.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return "cannot write " + ShownName(path) + ": " + Reason(errno);
    std::string fault;
    if (!WriteAll(descriptor, content))
      fault = "cannot write " + ShownName(path) + ": " + Reason(errno);
    // Closing can report a write that failed late; an earlier fault is kept, as it is nearer the
    // cause.
    if (::close(descriptor) != 0 && fault.empty()) {
      fault = "cannot write " + ShownName(path) + ": " + Reason(errno);
    }
    return fault;
  });
}

std::string WriteFileInPlace(const std::string& path,
                             const std::function<std::string(const std::string&)>& write) {
  const std::filesystem::path target(path);
  // The temporary file goes into the target's own folder because rename cannot move a file to
  // another file system; a bare name means the current folder.
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkostemp writes the chosen name over the Xs, so it needs a buffer it may change, with a
  // closing zero.
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0)
    return "cannot create a file in " + ShownName(folder.string()) + ": " + Reason(errno);
  temporary = name.data();
  // The page is for everyone who may read the folder, as a file made by any tool would be.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::string fault;
  // mkostemp makes the file for its owner alone; with a umask of 022 this widens it to 0644.
  if (::fchmod(descriptor, 0666 & ~mask) != 0)
    fault = "cannot write " + ShownName(path) + ": " + Reason(errno);
  ::close(descriptor);
  if (fault.empty()) fault = write(temporary);
  if (fault.empty()) {
    // Flushed to disk before it takes the place of the old file.
    const int written = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    // fsync flushes the file's data whichever descriptor wrote them, so this also covers what a
    // library wrote by name.
    if (written < 0 || ::fsync(written) != 0)
      fault = "cannot write " + ShownName(path) + ": " + Reason(errno);
    if (written >= 0) ::close(written);
  }
  if (fault.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
    fault = "cannot put the new file in place of " + ShownName(path) + ": " + Reason(errno);
  }
  // After a successful rename the temporary name is gone; on any fault the unfinished file is
  // removed and path keeps what it held.
  if (!fault.empty()) ::unlink(temporary.c_str());
  return fault;
}

}  // namespace lexomar
