// SPDX-License-Identifier: GPL-3.0-or-later
// The report's files: which file a path reaches, so that a file is read once however it is
// named, and the report's words for a read or a write that failed. The reading and the writing
// themselves are the console's (console/whole_file.h, console/file_in_place.h).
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

// The identity of the file `path` reaches (links followed); nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Reads the regular file `path` into `content` (whose room is reused from call to call). Gives
// back what is wrong ("not a regular file", "larger than ...", the system's reason), or "".
std::string ReadWholeScoresFile(const std::string& path, std::uintmax_t maxBytes,
                                std::string& content);

// Reads at most the first `maxBytes` of the regular file `path` into `content`. Gives back what
// is wrong, or "".
std::string ReadFileStart(const std::string& path, std::uintmax_t maxBytes, std::string& content);

// Writes `content` in place of `path`, so that `path` holds either what it held or all of
// `content`. Gives back what failed, or "".
std::string WriteReportFile(const std::string& path, const std::string& content);

// The same for a file that a library writes by its name: `write` gets the name of the new file
// beside `path` and gives back what failed, or "".
std::string WriteReportFile(const std::string& path,
                            const std::function<std::string(const std::string&)>& write);

}  // namespace lexomar
