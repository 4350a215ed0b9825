// SPDX-License-Identifier: GPL-3.0-or-later
// `lexomar report`: the class report from a folder of scores files. It reads the files, never
// changes them, and writes nothing but standard output and the page named by --html.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/csv_report.h"

namespace lexomar {

struct ReportOptions {
  bool recursive = false;
  std::optional<CsvTable> csv;
  std::string html;
  std::string xlsx;
  std::vector<std::string> nounFiles;
  std::vector<std::string> paths;  // none: the current folder
};

// The options that take a value, as typed.
inline constexpr std::array<std::string_view, 4> kReportValueOptions = {"--nouns", "--csv",
                                                                        "--html", "--xlsx"};

// Takes `value` for the option `option` (one of kReportValueOptions) into `options`. Returns what
// is wrong with it, or an empty text when it was taken.
std::string TakeReportValue(ReportOptions& options, std::string_view option,
                            const std::string& value);

// What is wrong with the options together, or an empty text.
std::string CompleteReportOptions(ReportOptions& options);

// Exit status 0 when at least one scores file was read, 1 when none was (or the page could not
// be written), 2 for a bad noun list or a page or workbook that may not be written.
int RunReportCommand(const ReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lexomar
