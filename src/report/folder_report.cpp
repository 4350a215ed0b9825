// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/folder_report.h"

#include "report/scores_paths.h"
#include "report/whole_file.h"

namespace lexomar {

FolderReport ReadFolderReport(const std::vector<std::string>& paths, bool recursive) {
  FolderReport folder;
  ScoresPaths found = FindScoresFiles(paths, recursive);
  folder.faults = std::move(found.faults);
  folder.filesFound = !found.files.empty();
  std::string content;
  ScoresFileRecord record;
  for (const std::string& file : found.files) {
    if (const std::string fault = ReadWholeFile(file, kScoresFileMaxBytes, content);
        !fault.empty()) {
      folder.faults.push_back(file + ": " + fault);
      continue;
    }
    if (const auto fault = ReadScoresFile(content, record)) {
      std::string line = file + ": ";
      if (fault->lineNumber > 0) line += "line " + std::to_string(fault->lineNumber) + ": ";
      folder.faults.push_back(line + fault->what);
      continue;
    }
    folder.report.add(file, record);
    ++folder.filesRead;
  }
  return folder;
}

}  // namespace lexomar
