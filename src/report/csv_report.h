// SPDX-License-Identifier: GPL-3.0-or-later
// The class report's three tables as CSV (RFC 4180: a header line, fields with commas, quotes or
// line ends quoted, CR LF after every line), texts in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/class_report.h"

namespace lexomar {

enum class CsvTable { kRuns, kNouns, kChoices };

// "runs", "nouns" or "choices".
std::optional<CsvTable> CsvTableNamed(std::string_view name);

// file,login_name,class_section,date,time,score,last_question,finished,spelling_wrong,
// pronunciation_wrong,sentence_wrong: one row per run, by file.
// number,noun,runs_reached,runs_finished,spelling_wrong,pronunciation_wrong,sentence_wrong,
// spelling_first_try,pronunciation_first_try,sentence_first_try: one row per noun reached; the
// first-try columns count the runs right at the first try.
// step,right_code,chosen_code,count: the 16 pairs of each category step.
std::string CsvReport(const ClassReport& report, CsvTable table);

}  // namespace lexomar
