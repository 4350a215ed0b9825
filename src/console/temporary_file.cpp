// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/folder_lock.h"

namespace lexomar {

namespace {
constexpr std::size_t kRandomLetters = 6;  // what mkostemp puts in place of XXXXXX
// A cleaner that takes the lock of a file just made, before its writer does, removes it: the
// writer then finds its file gone and makes another. Never more than a few times in a row.
constexpr int kCreateTries = 8;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
}  // namespace

bool IsTemporaryNameOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (entry.size() != prefix.size() + kRandomLetters || entry.compare(0, prefix.size(), prefix)) {
    return false;
  }
  for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
    if (std::isalnum(static_cast<unsigned char>(entry[i])) == 0) return false;
  }
  return true;
}

LockedTemporary CreateLockedTemporary(const std::string& path) {
  LockedTemporary made;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  for (int attempt = 0; attempt < kCreateTries; ++attempt) {
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
      made.errorNumber = errno;
      return made;
    }
    // A cleaner holds the lock only for the moment it takes to look and remove.
    int locked;
    while ((locked = ::flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat info {};
    // On a file system without locks the save still runs; its file only cannot be told from a
    // leftover there, and no cleaner can take a lock on it either.
    const bool stillThere = ::fstat(descriptor, &info) == 0 && info.st_nlink > 0;
    if (locked != 0 || stillThere) {
      made.descriptor = descriptor;
      made.name = pattern;
      return made;
    }
    ::close(descriptor);  // a cleaner took it for a leftover in the moment before the lock
  }
  made.errorNumber = EAGAIN;
  return made;
}

void RemoveLeftoverTemporaries(const std::string& name) {
  // Left for a later save while another save is putting its file in place.
  const FolderLock folderLock = FolderLock::ExclusiveIfFree();
  if (!folderLock.held()) return;
  DIR* folder = ::opendir(".");
  if (folder == nullptr) return;
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(folder)) {
    if (IsTemporaryNameOf(entry->d_name, name)) candidates.emplace_back(entry->d_name);
  }
  ::closedir(folder);
  for (const std::string& candidate : candidates) {
    const int descriptor =
        ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) continue;  // gone already, or not ours to read
    struct stat held {};
    struct stat named {};
    // The lock is free only when no save holds it; the name must still lead to the file that was
    // locked, not to one a save has made under it since.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &held) == 0 &&
        S_ISREG(held.st_mode) && ::lstat(candidate.c_str(), &named) == 0 && SameFile(held, named)) {
      ::unlink(candidate.c_str());
    }
    ::close(descriptor);
  }
}

}  // namespace lexomar
