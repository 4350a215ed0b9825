// SPDX-License-Identifier: GPL-3.0-or-later
// The class report of the scores files under some paths, read as `lexomar report` reads them.
#pragma once

#include <string>
#include <vector>

#include "report/class_report.h"

namespace lexomar {

struct FolderReport {
  ClassReport report;
  int filesRead = 0;
  bool filesFound = false;
  // One line per path or file left out: "PATH: what is wrong" or "FILE: line N: what is wrong".
  std::vector<std::string> faults;
};

FolderReport ReadFolderReport(const std::vector<std::string>& paths, bool recursive);

}  // namespace lexomar
