// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a scores file for the class report: the reader never reads past its text and
// never gives a count below zero; a file it takes is exactly what the writer makes of what it
// read (the same summary line of zones, the same log lines); and the text, CSV and HTML reports
// of it are made without a fault, with the built-in list alone and with a teacher's list too.
// The same bytes as a file where the report would write its page or workbook are looked at
// without a fault, and are never taken for a page or workbook the report wrote unless they
// begin as one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/start_program.h"
#include "fuzz_sandbox.h"
#include "report/class_report.h"
#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/report_output.h"
#include "report/text_report.h"
#include "scores/scores_file.h"
#include "scores/scores_file_reader.h"

namespace lexomar {
namespace {

// Scores beyond this are not whole numbers a single-precision real holds exactly.
constexpr long kExactScores = 1L << 24;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "scores reader fault: %s\n", what.c_str());
  std::abort();
}

void CheckCounts(const ScoresFileRecord& record) {
  for (int number = 1; number <= kNounSlots; ++number) {
    const LogLineMarks& line = record.lines[number];
    for (const ChoiceStepMarks* step : {&line.spelling, &line.pronunciation}) {
      if (step->wrongTries < 0 || step->rightCode < 0 || step->rightCode > 4) {
        Fail("a choice step's counts are out of range on line " + std::to_string(number + 1));
      }
      int wrongCodes = 0;
      for (const int count : step->wrongCodes) wrongCodes += count;
      if (wrongCodes != step->wrongTries) Fail("the wrong codes do not add up to the tries");
    }
    if (line.sentence.wrongTries < 0) Fail("a negative count of wrong answers");
    if (!line.opened && (line.spelling.wrongTries > 0 || line.spelling.rightCode > 0)) {
      Fail("marks on a line never opened");
    }
  }
}

// What the writer makes of the record, with the log lines as the text holds them.
std::string Rewritten(const ScoresFileRecord& record, std::string_view text,
                      const std::string& classSection) {
  ProgramState state;
  SetFixedTexts(state.fixedTexts);
  state.roster.studentCount = record.hasStudent ? 1 : 0;
  state.roster.students[1] = {std::string(record.loginName), classSection,
                              static_cast<float>(record.score)};
  std::size_t start = text.find("\r\n") + 2;
  for (int number = 1; number <= kNounSlots; ++number) {
    const std::size_t end = text.find("\r\n", start);
    state.questionLog.lines[number] = std::string(text.substr(start, end - start));
    start = end + 2;
  }
  return ScoresFileContent(state, record.date, record.time);
}

void CheckRoundTrip(const ScoresFileRecord& record, std::string_view text) {
  if (record.score > kExactScores || record.score < -kExactScores) return;
  // The file name's zone is taken as it stands: the reader does not ask it to agree with the
  // names (the report uses the names alone). A section's own trailing blanks cannot be told from
  // its zone's, so any of them may be it.
  constexpr std::size_t kNameZone = 14;
  std::string section(record.classSection);
  for (std::size_t blanks = 0; blanks < kNameZone; ++blanks) {
    const std::string rewritten = Rewritten(record, text, section);
    if (rewritten.size() >= kNameZone && rewritten.substr(kNameZone) == text.substr(kNameZone)) {
      return;
    }
    section += ' ';
  }
  Fail("a file the reader takes is not what the writer makes of what it read");
}

// The bytes as an existing file in the report's way: a page or workbook it may replace, or not.
void CheckAsOutput(std::string_view text) {
  // Only what begins as a page or an archive can be taken for one; the rest is left to the
  // checks of the scores file, which are many times quicker than a file written each time.
  if (text.empty() || (text[0] != '<' && text[0] != 'P')) return;
  const std::string& sandbox = fuzz::Sandbox("scores-reader-fuzz");
  if (sandbox.empty()) return;
  const std::string file = sandbox + "/existing";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<long>(text.size()));
  for (const ReportOutput kind : {ReportOutput::kPage, ReportOutput::kWorkbook}) {
    const bool replaceable = OutputFault(file, kind, {}).empty();
    const std::string_view start = kind == ReportOutput::kPage ? "<!DOCTYPE html>" : "PK";
    if (replaceable && !text.starts_with(start)) Fail("a file of another kind may be replaced");
  }
}

}  // namespace
}  // namespace lexomar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lexomar;
  // An exact copy, so that a read past the end is caught by the address sanitizer.
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  CheckAsOutput(text);
  ScoresFileRecord record;
  if (ReadScoresFile(text, record)) return 0;
  CheckCounts(record);
  CheckRoundTrip(record, text);
  ClassReport report;
  report.add("fuzzed.VK1", record);
  report.add("fuzzed.VK1.~2~", record);
  for (const NounTally& noun : report.nouns()) {
    if (noun.runsFinished > noun.runsReached || noun.firstTryRight[0] > noun.runsReached) {
      Fail("a noun finished or right at once in more runs than reached it");
    }
  }
  const std::string all = TextReport(report) + CsvReport(report, CsvTable::kRuns) +
                          CsvReport(report, CsvTable::kNouns) +
                          CsvReport(report, CsvTable::kChoices) + HtmlReport(report);
  if (all.empty()) Fail("no report");
  // A list of the first built-in nouns: a run of it is finished only once it holds them all.
  const NounList& builtIn = BuiltInNounList();
  ClassReport listed({{"first.csv", NounList(builtIn.begin(), builtIn.begin() + 2)}});
  listed.add("fuzzed.VK1", record);
  const RunRow run = listed.runs().front();
  if (run.end == RunEnd::kFinished &&
      (run.list < 0 ||
       run.lastQuestion !=
           static_cast<int>(listed.lists()[static_cast<std::size_t>(run.list)].nouns.size()))) {
    Fail("a run finished short of its list's end");
  }
  if (TextReport(listed).empty() || HtmlReport(listed).empty()) Fail("no report of the listed");
  return 0;
}
