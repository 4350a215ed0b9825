// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/scores_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "report/report_texts.h"
#include "scores/scores_format.h"

namespace lexomar {

namespace fs = std::filesystem;

namespace {

bool EndsWithInAnyCase(std::string_view name, std::string_view end) {
  if (name.size() < end.size()) return false;
  const std::string_view tail = name.substr(name.size() - end.size());
  return std::equal(tail.begin(), tail.end(), end.begin(), [](char a, char b) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return upper(a) == upper(b);
  });
}

// The scores files of one folder into `files`, and with `recursive` those of its sub-folders; a
// folder that cannot be read is named in `faults`, a sub-folder as much as the one given.
void AddFolder(const fs::path& folder, bool recursive, std::vector<std::string>& files,
               std::vector<std::string>& faults) {
  std::error_code error;
  std::vector<fs::path> subFolders;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    // A folder is not read as a file; anything else named as a scores file is, so that a file
    // that cannot be read (a dangling link, a FIFO) is named instead of passed over.
    std::error_code statError;
    if (it->is_directory(statError)) {
      // A link to a folder is not followed: it could lead in a circle.
      if (recursive && !it->is_symlink(statError)) subFolders.push_back(it->path());
      continue;
    }
    if (IsScoresFileName(it->path().filename().string())) {
      files.push_back(it->path().lexically_normal().string());
    }
  }
  if (error) faults.push_back(ShownName(folder.string()) + ": cannot be read: " + error.message());
  std::sort(subFolders.begin(), subFolders.end());
  for (const fs::path& sub : subFolders) AddFolder(sub, recursive, files, faults);
}

}  // namespace

bool IsScoresFileName(std::string_view name) {
  if (EndsWithInAnyCase(name, kScoresFileExtension)) return true;
  // NAME.VK1.~N~
  if (!name.ends_with('~')) return false;
  const std::size_t tilde = name.rfind(".~", name.size() - 2);
  if (tilde == name.npos) return false;
  const std::string_view digits = name.substr(tilde + 2, name.size() - 3 - tilde);
  return !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         EndsWithInAnyCase(name.substr(0, tilde), kScoresFileExtension);
}

ScoresPaths FindScoresFiles(const std::vector<std::string>& paths, bool recursive) {
  ScoresPaths found;
  for (const std::string& path : paths) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
      std::vector<std::string> files;
      AddFolder(path, recursive, files, found.faults);
      std::sort(files.begin(), files.end());
      found.files.insert(found.files.end(), files.begin(), files.end());
    } else {
      found.files.push_back(path);  // a file, or a path whose reading will say what is wrong
    }
  }
  return found;
}

}  // namespace lexomar
