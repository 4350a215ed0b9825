// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/put_in_place.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "console/numbered_backup.h"

namespace lexomar {

namespace {
// Errors by which a file system says it cannot rename with the flags of renameat2.
bool NoRenameFlags(int errorNumber) {
  return errorNumber == EINVAL || errorNumber == ENOSYS || errorNumber == EOPNOTSUPP;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Each try after the first follows another save that put its file in place meanwhile; a class of
// any size is done long before this.
constexpr int kMostTries = 100'000;

Placement Placed(std::string backupName) {
  Placement placement;
  placement.backupName = std::move(backupName);
  return placement;
}

Placement Failed(Placement::Step step, int errorNumber) {
  Placement placement;
  placement.failed = step;
  placement.errorNumber = errorNumber;
  return placement;
}

// Where renameat2 cannot swap or refuse to replace, as a plain rename does. The backup made before
// goes again if the rename fails.
Placement RenameOver(const std::string& temporary, const std::string& name,
                     const NumberedBackup& backup) {
  if (std::rename(temporary.c_str(), name.c_str()) == 0) return Placed(backup.name);
  const int errorNumber = errno;
  if (!backup.name.empty()) ::unlink(backup.name.c_str());
  return Failed(Placement::Step::kReplace, errorNumber);
}
}  // namespace

Placement PutInPlace(const std::string& temporary, const std::string& name,
                     const std::function<bool(const struct stat&)>& isOwnFile) {
  const char* const temporaryPath = temporary.c_str();
  const char* const namePath = name.c_str();
  for (int attempt = 0; attempt < kMostTries; ++attempt) {
    struct stat seen {};
    if (::lstat(namePath, &seen) != 0) {
      if (errno != ENOENT) return Failed(Placement::Step::kReplace, errno);
      if (::renameat2(AT_FDCWD, temporaryPath, AT_FDCWD, namePath, RENAME_NOREPLACE) == 0) {
        return Placed({});
      }
      if (errno == EEXIST) continue;  // another save's file came first: it is kept as a backup
      if (NoRenameFlags(errno)) return RenameOver(temporary, name, {});
      return Failed(Placement::Step::kReplace, errno);
    }
    NumberedBackup backup;
    if (!isOwnFile(seen)) {
      backup = KeepNumberedBackup(name);
      if (backup.name.empty()) {
        if (errno == ENOENT) continue;  // moved to a backup by another save (no hard links here)
        return Failed(Placement::Step::kBackup, errno);
      }
      if (backup.moved) {
        // No hard links here: the old file stands under its backup name alone, the name is free.
        if (::renameat2(AT_FDCWD, temporaryPath, AT_FDCWD, namePath, RENAME_NOREPLACE) == 0) {
          return Placed(backup.name);
        }
        if (errno == EEXIST) continue;  // the moved file stays kept; the newcomer is next
        const int errorNumber = errno;
        std::rename(backup.name.c_str(), namePath);
        return Failed(Placement::Step::kReplace, errorNumber);
      }
    }
    // One step puts the new file under the name and the file it replaced under the temporary name,
    // whichever file that is by now.
    if (::renameat2(AT_FDCWD, temporaryPath, AT_FDCWD, namePath, RENAME_EXCHANGE) != 0) {
      const int errorNumber = errno;
      if (errorNumber == ENOENT) {
        // The name went to a backup of another save, which keeps that file: this link is a second.
        if (!backup.name.empty()) ::unlink(backup.name.c_str());
        continue;
      }
      if (NoRenameFlags(errorNumber)) return RenameOver(temporary, name, backup);
      if (!backup.name.empty()) ::unlink(backup.name.c_str());
      return Failed(Placement::Step::kReplace, errorNumber);
    }
    struct stat replaced {};
    if (::lstat(temporaryPath, &replaced) != 0) return Placed(backup.name);
    struct stat kept {};
    const bool alreadyKept = !backup.name.empty() && ::lstat(backup.name.c_str(), &kept) == 0 &&
                             SameFile(kept, replaced);
    if (alreadyKept || isOwnFile(replaced)) {
      ::unlink(temporaryPath);
      return Placed(backup.name);
    }
    // Another save put its file under the name after this one looked: that save keeps the file it
    // replaced, the one this save's backup holds, and this save keeps the one it replaced.
    if (!backup.name.empty()) {
      if (std::rename(temporaryPath, backup.name.c_str()) == 0) return Placed(backup.name);
    } else {
      const std::string movedTo = MoveToNumberedBackup(temporary, name);
      if (!movedTo.empty()) return Placed(movedTo);
    }
    Placement left = Failed(Placement::Step::kBackup, errno);
    left.replacedUnderTemporary = true;
    return left;
  }
  return Failed(Placement::Step::kReplace, EAGAIN);
}

}  // namespace lexomar
