// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file in place of another only once all of it is on disk: the new file is made under
// a temporary name beside its target (temporary_file.h), written, flushed to disk, renamed over
// the target, and then the folder is flushed too, for only that puts the rename itself on disk.
// So the target holds either what it held or all of the new file, after a power cut too. The
// scores file's save (text_file.h) takes the same steps with its backups in between.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace lexomar {

struct InPlaceFault {
  enum class Step {
    kCreate,   // no new file could be made beside the target
    kWrite,    // writing or flushing the new file failed
    kReplace,  // the rename over the target failed
    kWriter,   // the caller's writer failed: `writerFault`
  };
  Step step = Step::kWrite;
  int errorNumber = 0;
  std::string writerFault;
};

// Writes `content` in place of `path`.
std::optional<InPlaceFault> WriteFileInPlace(const std::string& path, const std::string& content);

// The same for a file that a library writes by its name: `write` gets the name of the new file
// beside `path` (made empty, for everyone who may read the folder) and gives back what failed,
// or "". The new file is flushed and renamed over `path` only when it gives back "".
std::optional<InPlaceFault> WriteFileInPlace(
    const std::string& path, const std::function<std::string(const std::string&)>& write);

// The usual permissions of a new file: what the umask leaves of 0666.
mode_t NewFileMode();

// Flushes the folder that holds `path` (the current folder for a bare name) to disk, so that a
// rename into it is on disk too.
void SyncFolderOf(const std::string& path);

}  // namespace lexomar
