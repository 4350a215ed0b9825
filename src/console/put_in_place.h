// SPDX-License-Identifier: GPL-3.0-or-later
// Puts a whole file, written under a temporary name beside its target, under the target's name,
// and keeps the file it replaces as the lowest free numbered backup, unless that file is this
// run's own. Any number of saves of one name may do this at the same moment, each in a process of
// its own: a step that another save got to first (the name taken, the number taken, another file
// under the name by now) is taken again, so every file that stood under the name ends under it or
// as a backup, as saves made one after another would leave them. The caller holds the folder's
// shared lock (folder_lock.h) around the call.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

namespace lexomar {

struct Placement {
  enum class Step { kNone, kBackup, kReplace };
  Step failed = Step::kNone;  // the step that failed; kNone when the file is in place
  int errorNumber = 0;
  std::string backupName;  // the backup kept of the replaced file; empty when none was
  // The new file is in place, but the one it replaced stands under the temporary name still.
  bool replacedUnderTemporary = false;
};

Placement PutInPlace(const std::string& temporary, const std::string& name,
                     const std::function<bool(const struct ::stat&)>& isOwnFile);

}  // namespace lexomar
