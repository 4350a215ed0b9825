// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered backups as GNU tools name them: NAME.~1~, NAME.~2~, ..., the lowest number not in use.
#pragma once

#include <string>

namespace lexomar {

std::string NumberedBackupName(const std::string& name, int number);

struct NumberedBackup {
  std::string name;    // empty, with errno set, when no backup could be made
  bool moved = false;  // the file went to the backup name and no longer stands under its own
};

// Keeps the file `name` of the current folder under the lowest free backup name, while `name`
// itself stays in place (a hard link) wherever the file system allows; on one without hard links
// the file is moved to the backup name instead.
NumberedBackup KeepNumberedBackup(const std::string& name);

// Moves the file `from` to the lowest free backup name of `name`, never over another file. The
// backup's name; empty, with errno set, on failure.
std::string MoveToNumberedBackup(const std::string& from, const std::string& name);

}  // namespace lexomar
