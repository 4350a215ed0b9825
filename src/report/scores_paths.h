// SPDX-License-Identifier: GPL-3.0-or-later
// Which files the class report reads: the paths given, and in each folder the scores files and
// their numbered backups.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexomar {

// True for NAME.VK1 and for its numbered backups NAME.VK1.~N~, the extension in any case: a copy
// on a stick may have its name's case changed (NAME.vk1).
bool IsScoresFileName(std::string_view name);

struct ScoresPaths {
  std::vector<std::string> files;   // in the order of the paths given, each folder's files sorted
  std::vector<std::string> faults;  // "PATH: what is wrong", one per folder that cannot be read
};

// A path that is a folder gives its scores files, one level deep or, with `recursive`, from every
// sub-folder too (symbolic links to folders are not followed); any other path is taken as a file.
// The paths in `faults` are shown as ShownName shows them.
ScoresPaths FindScoresFiles(const std::vector<std::string>& paths, bool recursive);

}  // namespace lexomar
