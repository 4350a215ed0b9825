// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole, with a size limit, and writing one in place of another only once all of
// it is on disk.
#pragma once

#include <cstdint>
#include <string>

namespace lexomar {

// Reads the regular file `path` into `content` (whose room is reused from call to call). Gives
// back what is wrong ("not a regular file", "larger than ...", the system's reason), or "".
std::string ReadWholeFile(const std::string& path, std::uintmax_t maxBytes, std::string& content);

// Writes `content` to a new file beside `path`, flushes it to disk and renames it over `path`,
// so that `path` holds either what it held or all of `content`. Gives back what failed, or "".
std::string WriteFileInPlace(const std::string& path, const std::string& content);

}  // namespace lexomar
