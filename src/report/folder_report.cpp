// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/folder_report.h"

#include <ctime>

#include "report/report_texts.h"
#include "report/scores_paths.h"

namespace lexomar {

namespace {

// Gathers scores files from the given paths and folds each one that reads well into a ClassReport,
// with the local time noted for its heading. Every file passes the same gates in turn: not met
// before, readable in full, valid as a scores file. One that fails either of the last two becomes
// a line in `faults` and a count of files left out.
std::string LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

FolderReport ReadFolderReport(const std::vector<std::string>& paths, bool recursive,
                              std::vector<KnownNounList> lists) {
  FolderReport folder{ClassReport(std::move(lists)), 0, false, {}, {}};
  ScoresPaths found = FindScoresFiles(paths, recursive);
  folder.faults = std::move(found.faults);
  folder.filesFound = !found.files.empty();
  ReportCover& cover = folder.report.cover();
  cover.paths = paths;
  cover.madeAt = LocalNow();
  std::string content;
  ScoresFileRecord record;
  for (const std::string& file : found.files) {
    if (const auto identity = IdentityOf(file)) {
      // The identity is stored before the file is read, so files that turn out bad are in `inputs`
      // as well.
      if (!folder.inputs.insert(*identity).second) continue;  // read already, by another path
    }
    const std::string shown = ShownName(file);
    if (const std::string fault = ReadWholeScoresFile(file, kScoresFileMaxBytes, content);
        !fault.empty()) {
      folder.faults.push_back(shown + ": " + fault);
      ++cover.filesLeftOut;
      continue;
    }
    if (const auto fault = ReadScoresFile(content, record)) {
      std::string line = shown + ": ";
      // A line number of 0 means the fault belongs to no single line.
      if (fault->lineNumber > 0) line += "line " + std::to_string(fault->lineNumber) + ": ";
      folder.faults.push_back(line + fault->what);
      ++cover.filesLeftOut;
      continue;
    }
    folder.report.add(file, record);
    ++folder.filesRead;
  }
  cover.filesRead = folder.filesRead;
  return folder;
}

}  // namespace lexomar
