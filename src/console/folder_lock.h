// SPDX-License-Identifier: GPL-3.0-or-later
// A lock on the current folder that keeps the removal of leftover temporary files apart from saves
// that are moving files under their names. Saves share it, so they never wait for one another; the
// removal takes it alone and only when no save holds it, for a save that has just put its file in
// place holds the file it replaced under its temporary name, where the removal would take it for a
// leftover.
#pragma once

namespace lexomar {

class FolderLock {
 public:
  // Waits while a removal of leftovers holds the lock. On a file system without locks the save
  // goes on without one: nothing there removes leftovers either.
  static FolderLock Shared();
  // Held only if no save held the lock at this moment; never waits.
  static FolderLock ExclusiveIfFree();

  FolderLock(FolderLock&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  FolderLock& operator=(FolderLock&&) = delete;
  ~FolderLock();

  bool held() const { return descriptor_ >= 0; }

 private:
  explicit FolderLock(int descriptor) : descriptor_(descriptor) {}

  int descriptor_ = -1;
};

}  // namespace lexomar
