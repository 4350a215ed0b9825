// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csv_report.h"

#include "report/report_texts.h"

namespace lexomar {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void AppendRow(std::string& csv, std::initializer_list<std::string> fields) {
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) csv += ',';
    csv += CsvField(field);
    first = false;
  }
  csv += kLineEnd;
}

std::string Number(long value) {
  return std::to_string(value);
}

void AppendRuns(std::string& csv, const ClassReport& report) {
  AppendRow(csv, {"file", "login_name", "class_section", "date", "time", "score", "last_question",
                  "finished", "spelling_wrong", "pronunciation_wrong", "sentence_wrong"});
  for (const RunRow& run : report.runs()) {
    AppendRow(csv,
              {run.file, DrillText(run.loginName), DrillText(run.classSection), run.date, run.time,
               Number(run.score), Number(run.lastQuestion), run.finished ? "yes" : "no",
               Number(run.wrongTries[0]), Number(run.wrongTries[1]), Number(run.wrongTries[2])});
  }
}

void AppendNouns(std::string& csv, const ClassReport& report) {
  AppendRow(csv, {"number", "noun", "runs_reached", "runs_finished", "spelling_wrong",
                  "pronunciation_wrong", "sentence_wrong", "spelling_first_try",
                  "pronunciation_first_try", "sentence_first_try"});
  for (const NounTally& noun : report.nouns()) {
    AppendRow(csv,
              {Number(noun.number), DrillText(noun.singular), Number(noun.runsReached),
               Number(noun.runsFinished), Number(noun.wrongTries[0]), Number(noun.wrongTries[1]),
               Number(noun.wrongTries[2]), Number(noun.firstTryRight[0]),
               Number(noun.firstTryRight[1]), Number(noun.firstTryRight[2])});
  }
}

void AppendChoices(std::string& csv, const ClassReport& report) {
  AppendRow(csv, {"step", "right_code", "chosen_code", "count"});
  for (const Step step : {Step::kSpelling, Step::kPronunciation}) {
    const ChoiceTable& table = report.choices(step);
    for (int right = 1; right <= kCategoryCodes; ++right) {
      for (int chosen = 1; chosen <= kCategoryCodes; ++chosen) {
        AppendRow(csv, {std::string(StepName(step)), std::string(CodeLabel(step, right)),
                        std::string(CodeLabel(step, chosen)), Number(table[right][chosen])});
      }
    }
  }
}

}  // namespace

std::optional<CsvTable> CsvTableNamed(std::string_view name) {
  if (name == "runs") return CsvTable::kRuns;
  if (name == "nouns") return CsvTable::kNouns;
  if (name == "choices") return CsvTable::kChoices;
  return std::nullopt;
}

std::string CsvReport(const ClassReport& report, CsvTable table) {
  std::string csv;
  switch (table) {
    case CsvTable::kRuns:
      AppendRuns(csv, report);
      break;
    case CsvTable::kNouns:
      AppendNouns(csv, report);
      break;
    case CsvTable::kChoices:
      AppendChoices(csv, report);
      break;
  }
  return csv;
}

}  // namespace lexomar
