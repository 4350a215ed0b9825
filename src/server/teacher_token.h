// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's token: the one secret that opens the teacher's pages. It is made from the
// system's random source at start, or read from a file the teacher keeps (never given on the
// command line, where every user of the machine can read it).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lexomar {

// A token file longer than this is refused.
inline constexpr std::size_t kLargestTokenFileBytes = 1024;

// 128 bits from getrandom(2), as 32 lowercase hexadecimal digits; nothing and `error` set if the
// system gives no random bytes.
std::optional<std::string> NewTeacherToken(std::string& error);

// The token in `file`: its first line, 16 to 256 letters, digits or . _ ~ - (characters that
// travel in a header and a cookie as they are). Nothing and `error` set, naming the file, if it
// cannot be read, is too long or holds no such token.
std::optional<std::string> ReadTeacherTokenFile(const std::filesystem::path& file,
                                                std::string& error);

// Whether `given` is `token`, in a time that does not depend on where they differ.
bool SameToken(std::string_view given, std::string_view token);

}  // namespace lexomar
