// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary file a save writes beside its target before it renames it into place. While the
// save runs, the writer holds an exclusive flock on it; the kernel lets go of that lock however
// the writer ends (kill -9 included), so a later save tells a leftover from a save still running
// by the lock alone, with no process id to outlive its process or to mean another one.
#pragma once

#include <string>

namespace lexomar {

// The name of every temporary file that a save of `name` makes: "." + name + "." and six letters
// or digits, such as ".BKOLPEN.VK1.a8ZkQ2".
bool IsTemporaryNameOf(const std::string& entry, const std::string& name);

struct LockedTemporary {
  int descriptor = -1;  // open for writing, close-on-exec, holding the lock; -1 on failure
  std::string name;
  int errorNumber = 0;  // why it could not be made
};

// Creates a new temporary file for `path` beside it (for a bare name, in the current folder) and
// takes its lock.
LockedTemporary CreateLockedTemporary(const std::string& path);

// Removes every temporary file of `name` in the current folder whose lock nobody holds: the
// leftovers of saves that were killed part way. A save still running keeps its file. Nothing is
// removed while another save of the folder is putting its file in place (folder_lock.h).
void RemoveLeftoverTemporaries(const std::string& name);

}  // namespace lexomar
