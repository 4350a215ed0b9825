// SPDX-License-Identifier: GPL-3.0-or-later
// The server's own folder when it runs as a service (systemd's StateDirectory): the scores files
// in its folder `scores`, and the teacher's token in the file `teacher-token` beside it, made at
// the first start and kept, so that the teacher's address stays the same across restarts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lexomar {

inline constexpr const char* kScoresFolderName = "scores";
inline constexpr const char* kTeacherTokenFileName = "teacher-token";
// The fallback folder of a service: a scores file that could not be saved in `scores`.
inline constexpr const char* kFallbackFolderName = "unsaved";

// Makes the scores folder and the token file (a new token, mode 0600, readable by nobody else)
// where they are missing. False, with `error` set, if the folder cannot be used.
bool PrepareStateDirectory(const std::filesystem::path& directory, std::string& error);

}  // namespace lexomar
