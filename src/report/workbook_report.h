// SPDX-License-Identifier: GPL-3.0-or-later
// The class report's three tables as one workbook for a spreadsheet: the sheets runs, nouns and
// choices with the CSV's columns, written by libxlsxwriter. Names and sections are text cells,
// counts and scores numbers, dates date cells, times time cells, shares percentages; no cell is
// a formula. Each sheet keeps its header row in view and has columns as wide as their widest
// cell.
#pragma once

#include <string>

#include "report/class_report.h"

namespace lexomar {

// Writes the workbook to a new file beside `path` and puts it in place of `path` once it is
// whole. Gives back what failed, or "".
std::string WriteWorkbook(const ClassReport& report, const std::string& path);

// The workbook's bytes, for sending: made in a file of its own in the system's temporary folder
// (TMPDIR), read back and removed. `fault` tells what failed, with nothing given back.
std::string WorkbookBytes(const ClassReport& report, std::string& fault);

// Whether the file at `path` is a workbook this report wrote (and no program changed since),
// which a new one may replace.
bool IsReportWorkbook(const std::string& path);

}  // namespace lexomar
