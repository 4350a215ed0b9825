// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace lexomar {

namespace {
// Locks the current folder with flock and ties the lock to an open descriptor, which FolderLock
// closes to release it. A failed open or lock gives -1, so held() is false.
int LockedFolder(int operation) {
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  int locked;
  // Only an interrupting signal retries; a busy LOCK_NB request fails at once.
  while ((locked = ::flock(folder, operation)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    ::close(folder);
    return -1;
  }
  return folder;
}
}  // namespace

FolderLock FolderLock::Shared() {
  return FolderLock(LockedFolder(LOCK_SH));
}

FolderLock FolderLock::ExclusiveIfFree() {
  return FolderLock(LockedFolder(LOCK_EX | LOCK_NB));
}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace lexomar
