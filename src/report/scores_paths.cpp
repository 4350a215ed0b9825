// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/scores_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "teacher/scores_file.h"

namespace lexomar {

namespace fs = std::filesystem;

namespace {

// A folder's entries; the implicit current folder gives bare names, without "./".
void AddFolder(const std::string& folder, bool recursive, ScoresPaths& found) {
  std::vector<std::string> files;
  std::error_code error;
  const auto addEntry = [&](const fs::directory_entry& entry) {
    // A folder is not read; anything else named as a scores file is, so that a file that cannot
    // be read (a dangling link, a FIFO) is named instead of passed over.
    std::error_code statError;
    if (entry.is_directory(statError)) return;
    if (!IsScoresFileName(entry.path().filename().string())) return;
    files.push_back(entry.path().lexically_normal().string());
  };
  if (recursive) {
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) addEntry(*it);
  } else {
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) addEntry(*it);
  }
  if (error) found.faults.push_back(folder + ": cannot be read: " + error.message());
  std::sort(files.begin(), files.end());
  found.files.insert(found.files.end(), files.begin(), files.end());
}

}  // namespace

bool IsScoresFileName(std::string_view name) {
  if (name.ends_with(kScoresFileExtension)) return true;
  // NAME.VK1.~N~
  const std::string marker = std::string(kScoresFileExtension) + ".~";
  const std::size_t at = name.rfind(marker);
  if (at == name.npos || !name.ends_with('~')) return false;
  const std::string_view digits =
      name.substr(at + marker.size(), name.size() - 1 - at - marker.size());
  return !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ScoresPaths FindScoresFiles(const std::vector<std::string>& paths, bool recursive) {
  ScoresPaths found;
  for (const std::string& path : paths) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
      AddFolder(path, recursive, found);
    } else {
      found.files.push_back(path);  // a file, or a path whose reading will say what is wrong
    }
  }
  return found;
}

}  // namespace lexomar
