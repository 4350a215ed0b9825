// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/numbered_backup.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace lexomar {

namespace {
// Errors by which a file system says it has no hard links at all.
bool NoHardLinksHere(int errorNumber) {
  return errorNumber == EPERM || errorNumber == EOPNOTSUPP || errorNumber == ENOSYS ||
         errorNumber == EMLINK;
}

// Far more than a folder of classes ever holds; the search ends there instead of running on.
constexpr int kMostBackups = 1'000'000;
}  // namespace

std::string NumberedBackupName(const std::string& name, int number) {
  return name + ".~" + std::to_string(number) + "~";
}

NumberedBackup KeepNumberedBackup(const std::string& name) {
  bool linking = true;
  // Each number is taken by a call that fails when the name is in use, so two saves at once
  // never take the same one.
  for (int number = 1; number <= kMostBackups; ++number) {
    const std::string backup = NumberedBackupName(name, number);
    if (linking) {
      if (::link(name.c_str(), backup.c_str()) == 0) return {backup, false};
      if (errno == EEXIST) continue;
      if (!NoHardLinksHere(errno)) return {};
      linking = false;
    }
    if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0) {
      return {backup, true};
    }
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

std::string MoveToNumberedBackup(const std::string& from, const std::string& name) {
  for (int number = 1; number <= kMostBackups; ++number) {
    std::string backup = NumberedBackupName(name, number);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0) {
      return backup;
    }
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

}  // namespace lexomar
