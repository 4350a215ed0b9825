// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole, with a size limit, and writing one in place of another only once all of
// it is on disk.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lexomar {

// Which file a path reaches: the same file under two names (a link, a path given twice) has one.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  auto operator<=>(const FileIdentity&) const = default;
};

// Reads the regular file `path` into `content` (whose room is reused from call to call). Gives
// back what is wrong ("not a regular file", "larger than ...", the system's reason), or "".
std::string ReadWholeFile(const std::string& path, std::uintmax_t maxBytes, std::string& content);

// The identity of the file `path` reaches (links followed); nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Reads at most the first `maxBytes` of the regular file `path` into `content`. Gives back what
// is wrong, or "".
std::string ReadFileStart(const std::string& path, std::uintmax_t maxBytes, std::string& content);

// Writes `content` to a new file beside `path`, flushes it to disk and renames it over `path`,
// so that `path` holds either what it held or all of `content`. Gives back what failed, or "".
std::string WriteFileInPlace(const std::string& path, const std::string& content);

// The same for a file that a library writes by its name: `write` gets the name of the new file
// beside `path` (made empty, for everyone who may read the folder) and gives back what failed,
// or "". The new file is flushed and renamed over `path` only when it gives back "".
std::string WriteFileInPlace(const std::string& path,
                             const std::function<std::string(const std::string&)>& write);

}  // namespace lexomar
