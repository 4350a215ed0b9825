// SPDX-License-Identifier: GPL-3.0-or-later
// A file a test reads back whole: a scores file, a page, a log.
#pragma once

#include <filesystem>
#include <string>

namespace lexomar::test {

// The bytes of the file at `path`; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

}  // namespace lexomar::test
