// SPDX-License-Identifier: GPL-3.0-or-later
// The class report's three tables as CSV (RFC 4180: a header line, fields with commas, quotes or
// line ends quoted, CR LF after every line), texts in UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "report/class_report.h"

namespace lexomar {

enum class CsvTable { kRuns, kNouns, kChoices };

// The columns of each table, for the CSV and the workbook alike.
inline constexpr std::array<std::string_view, 15> kRunsColumns = {"file",
                                                                  "login_name",
                                                                  "class_section",
                                                                  "date",
                                                                  "time",
                                                                  "score",
                                                                  "last_question",
                                                                  "finished",
                                                                  "spelling_wrong",
                                                                  "pronunciation_wrong",
                                                                  "sentence_wrong",
                                                                  "noun_list",
                                                                  "spelling_first_try_share",
                                                                  "pronunciation_first_try_share",
                                                                  "sentence_first_try_share"};
inline constexpr std::array<std::string_view, 13> kNounsColumns = {"number",
                                                                   "noun",
                                                                   "runs_reached",
                                                                   "runs_finished",
                                                                   "spelling_wrong",
                                                                   "pronunciation_wrong",
                                                                   "sentence_wrong",
                                                                   "spelling_first_try",
                                                                   "pronunciation_first_try",
                                                                   "sentence_first_try",
                                                                   "spelling_tried",
                                                                   "pronunciation_tried",
                                                                   "sentence_tried"};
inline constexpr std::array<std::string_view, 4> kChoicesColumns = {"step", "right_code",
                                                                    "chosen_code", "count"};

// "runs", "nouns" or "choices".
std::optional<CsvTable> CsvTableNamed(std::string_view name);

// "yes" for a whole lesson of a known list, "no" for a part of one, "unknown list".
std::string_view RunEndName(RunEnd end);
// The name of the known list a run follows ("built-in", the file), "" for none.
std::string NounListName(const ClassReport& report, const RunRow& run);

// file,login_name,class_section,date,time,score,last_question,finished,spelling_wrong,
// pronunciation_wrong,sentence_wrong,noun_list,spelling_first_try_share,
// pronunciation_first_try_share,sentence_first_try_share: one row per run, by file; the date as
// YYYY-MM-DD; a share is the questions right at the first try over those tried, a whole
// percent, empty when none was tried.
// number,noun,runs_reached,runs_finished,spelling_wrong,pronunciation_wrong,sentence_wrong,
// spelling_first_try,pronunciation_first_try,sentence_first_try,spelling_tried,
// pronunciation_tried,sentence_tried: one row per noun reached; the first-try columns count the
// runs right at the first try, the tried columns the runs that made a try at the step.
// step,right_code,chosen_code,count: the 16 pairs of each category step.
// A text field a spreadsheet would run as a formula begins with an added '.
std::string CsvReport(const ClassReport& report, CsvTable table);

}  // namespace lexomar
