// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csv_report.h"

#include "report/report_texts.h"

namespace lexomar {

namespace {

// Writes one table of the class report into a single string. CsvReport picks the table, whose own
// function appends the header and then hands each row to AppendRow as a list of fields. Texts and
// numbers become fields by implicit conversion, and the number flag set there goes with the text
// to CsvField. Values are matched to columns by position alone, so a row and its column array have
// to be changed together.
constexpr std::string_view kLineEnd = "\r\n";

// A field's text, and whether it is a number (written as it is, a minus sign and all).
struct Field {
  // These constructors are implicit so that a row can be written as one braced list of mixed
  // values. The one chosen decides whether the field is a number.
  Field(std::string value) : text(std::move(value)) {}  // NOLINT: a text is the usual field
  Field(const char* value) : text(value) {}             // NOLINT
  Field(long value) : text(std::to_string(value)), number(true) {}  // NOLINT
  Field(int value) : Field(static_cast<long>(value)) {}             // NOLINT

  std::string text;
  bool number = false;
};

void AppendRow(std::string& csv, std::initializer_list<Field> fields) {
  bool first = true;
  for (const Field& field : fields) {
    if (!first) csv += ',';
    csv += CsvField(field.text, field.number);
    first = false;
  }
  csv += kLineEnd;
}

template <std::size_t N>
void AppendHeader(std::string& csv, const std::array<std::string_view, N>& columns) {
  for (std::size_t i = 0; i < N; ++i) csv += (i == 0 ? "" : ",") + std::string(columns[i]);
  csv += kLineEnd;
}

// A share as a whole percent, empty when there was nothing to share.
Field Share(int part, int whole) {
  // The number flag is set by hand, since the text constructor leaves it off; an empty share is
  // flagged too.
  Field field(whole > 0 ? Percent(part, whole) : std::string());
  field.number = true;
  return field;
}

void AppendRuns(std::string& csv, const ClassReport& report) {
  AppendHeader(csv, kRunsColumns);
  for (const RunRow& run : report.runs()) {
    // Fifteen values in the order of kRunsColumns. The compiler checks neither their count nor
    // their order.
    AppendRow(
        csv,
        {ShownName(run.file), DrillText(run.loginName), DrillText(run.classSection),
         IsoDate(run.date), run.time, run.score, run.lastQuestion, std::string(RunEndName(run.end)),
         run.wrongTries[0], run.wrongTries[1], run.wrongTries[2], NounListName(report, run),
         Share(run.firstTryRight[0], run.tried[0]), Share(run.firstTryRight[1], run.tried[1]),
         Share(run.firstTryRight[2], run.tried[2])});
  }
}

void AppendNouns(std::string& csv, const ClassReport& report) {
  AppendHeader(csv, kNounsColumns);
  for (const NounTally& noun : report.nouns()) {
    // Thirteen values in the order of kNounsColumns; the indexes 0, 1 and 2 are the Step values.
    AppendRow(csv, {noun.number, DrillText(noun.singular), noun.runsReached, noun.runsFinished,
                    noun.wrongTries[0], noun.wrongTries[1], noun.wrongTries[2],
                    noun.firstTryRight[0], noun.firstTryRight[1], noun.firstTryRight[2],
                    noun.tried[0], noun.tried[1], noun.tried[2]});
  }
}

void AppendChoices(std::string& csv, const ClassReport& report) {
  AppendHeader(csv, kChoicesColumns);
  // Pairs that never occurred are written with a count of 0, so the table has 32 rows whatever was
  // read. The sentence step has no categories and is left out.
  for (const Step step : {Step::kSpelling, Step::kPronunciation}) {
    const ChoiceTable& table = report.choices(step);
    for (int right = 1; right <= kCategoryCodes; ++right) {
      for (int chosen = 1; chosen <= kCategoryCodes; ++chosen) {
        AppendRow(csv, {std::string(StepName(step)), std::string(CodeLabel(step, right)),
                        std::string(CodeLabel(step, chosen)), table[right][chosen]});
      }
    }
  }
}

}  // namespace

std::string_view RunEndName(RunEnd end) {
  switch (end) {
    case RunEnd::kFinished:
      return "yes";
    case RunEnd::kStopped:
      return "no";
    case RunEnd::kUnknownList:
      break;
  }
  return "unknown list";
}

std::string NounListName(const ClassReport& report, const RunRow& run) {
  // A run on no known list has -1, which must not reach the cast to an index.
  if (run.list < 0) return {};
  return ShownName(report.lists()[static_cast<std::size_t>(run.list)].name);
}

// Names must match exactly, upper and lower case included; any other gives no value, which the
// caller has to handle.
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
