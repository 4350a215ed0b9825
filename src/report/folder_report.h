// SPDX-License-Identifier: GPL-3.0-or-later
// The class report of the scores files under some paths, read as `lexomar report` reads them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "report/class_report.h"
#include "report/report_files.h"

namespace lexomar {

struct FolderReport {
  ClassReport report;
  int filesRead = 0;
  bool filesFound = false;
  // One line per path or file left out: "PATH: what is wrong" or "FILE: line N: what is wrong",
  // the path shown as ShownName shows it.
  std::vector<std::string> faults;
  // Every file found, read or not: what the report must never write over.
  std::set<FileIdentity> inputs;
};

// A file reached twice (the same path given twice, a folder and a file in it, a link) is read
// once, as its first path: one file is one run. `lists` are the teacher's noun lists the runs
// may follow, beside the built-in one.
FolderReport ReadFolderReport(const std::vector<std::string>& paths, bool recursive,
                              std::vector<KnownNounList> lists = {});

}  // namespace lexomar
