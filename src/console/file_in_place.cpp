// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/file_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "console/temporary_file.h"

namespace lexomar {

namespace {

InPlaceFault Failed(InPlaceFault::Step step, int errorNumber) {
  return InPlaceFault{step, errorNumber, {}};
}

bool WriteAll(int descriptor, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(descriptor, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the new file, hands it to `write` (by its descriptor, which it keeps open until the
// end, and by its name), flushes what it holds and puts it in place.
std::optional<InPlaceFault> Replace(
    const std::string& path,
    const std::function<std::optional<InPlaceFault>(int, const std::string&)>& write) {
  const LockedTemporary temporary = CreateLockedTemporary(path);
  if (temporary.descriptor < 0) return Failed(InPlaceFault::Step::kCreate, temporary.errorNumber);
  // For everyone who may read the folder, as a file made by any tool would be: not mkstemp's
  // 0600.
  std::optional<InPlaceFault> fault;
  if (::fchmod(temporary.descriptor, NewFileMode()) != 0) {
    fault = Failed(InPlaceFault::Step::kWrite, errno);
  }
  if (!fault) fault = write(temporary.descriptor, temporary.name);
  if (!fault) {
    // By its name: a library may have written a new file under it.
    const int written = ::open(temporary.name.c_str(), O_RDONLY | O_CLOEXEC);
    if (written < 0 || ::fsync(written) != 0) fault = Failed(InPlaceFault::Step::kWrite, errno);
    if (written >= 0) ::close(written);
  }
  if (!fault && std::rename(temporary.name.c_str(), path.c_str()) != 0) {
    fault = Failed(InPlaceFault::Step::kReplace, errno);
  }
  // Its lock is held until the file is in place; what it wrote is on disk already.
  ::close(temporary.descriptor);
  if (fault) {
    ::unlink(temporary.name.c_str());
    return fault;
  }
  SyncFolderOf(path);
  return std::nullopt;
}

}  // namespace

std::optional<InPlaceFault> WriteFileInPlace(const std::string& path, const std::string& content) {
  return Replace(path, [&](int descriptor, const std::string&) -> std::optional<InPlaceFault> {
    if (!WriteAll(descriptor, content)) return Failed(InPlaceFault::Step::kWrite, errno);
    return std::nullopt;
  });
}

std::optional<InPlaceFault> WriteFileInPlace(
    const std::string& path, const std::function<std::string(const std::string&)>& write) {
  return Replace(path, [&](int, const std::string& name) -> std::optional<InPlaceFault> {
    std::string writerFault = write(name);
    if (writerFault.empty()) return std::nullopt;
    return InPlaceFault{InPlaceFault::Step::kWriter, 0, std::move(writerFault)};
  });
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncFolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

}  // namespace lexomar
