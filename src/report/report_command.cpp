// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_command.h"

#include <optional>
#include <ostream>
#include <string_view>

#include "console/quoted_text.h"
#include "data/noun_file.h"
#include "report/class_report.h"
#include "report/csv_report.h"
#include "report/folder_report.h"
#include "report/html_report.h"
#include "report/report_files.h"
#include "report/report_output.h"
#include "report/report_texts.h"
#include "report/text_report.h"
#include "report/workbook_report.h"

namespace lexomar {

namespace {

constexpr int kExitNothingRead = 1;
// A noun list with errors, or a page or workbook that may not be written.
constexpr int kExitRefused = 2;

// The teacher's lists, or nothing with their errors written to `err`.
std::optional<std::vector<KnownNounList>> LoadNounLists(const std::vector<std::string>& files,
                                                        std::ostream& err) {
  std::vector<KnownNounList> lists;
  bool ok = true;
  for (const std::string& file : files) {
    NounFileResult result = LoadNounFile(file);
    for (const std::string& line : result.errors) err << line << '\n';
    ok = ok && result.ok();
    lists.push_back({file, std::move(result.nouns)});
  }
  if (!ok) return std::nullopt;
  return lists;
}

}  // namespace

std::string TakeReportValue(ReportOptions& options, std::string_view option,
                            const std::string& value) {
  if (option == "--html" || option == "--xlsx") {
    std::string& file = option == "--html" ? options.html : options.xlsx;
    if (!file.empty()) return std::string(option) + " given twice";
    if (value.empty()) return std::string(option) + " needs a file name";
    file = value;
  } else if (option == "--nouns") {
    if (value.empty()) return "--nouns needs a file name";
    options.nounFiles.push_back(value);
  } else if (option == "--csv") {
    if (options.csv) return "--csv given twice";
    options.csv = CsvTableNamed(value);
    if (!options.csv) return "--csv takes runs, nouns or choices, not " + QuotedForMessage(value);
  }
  return {};
}

std::string CompleteReportOptions(ReportOptions& options) {
  if (!options.html.empty() && options.html == options.xlsx) {
    return "--html and --xlsx name the same file";
  }
  if (options.paths.empty()) options.paths.emplace_back(".");
  return {};
}

int RunReportCommand(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  auto lists = LoadNounLists(options.nounFiles, err);
  if (!lists) return kExitRefused;

  FolderReport folder = ReadFolderReport(options.paths, options.recursive, std::move(*lists));
  // Nothing is written while a page or workbook may not be: the files read are known now.
  for (const auto& [file, kind] : {std::pair{options.html, ReportOutput::kPage},
                                   std::pair{options.xlsx, ReportOutput::kWorkbook}}) {
    if (file.empty()) continue;
    if (const std::string fault = OutputFault(file, kind, folder.inputs); !fault.empty()) {
      err << "lexomar report: " << fault << '\n';
      return kExitRefused;
    }
  }
  for (const std::string& fault : folder.faults) err << fault << '\n';
  const ClassReport& report = folder.report;
  if (folder.filesRead == 0) {
    err << "lexomar report: no scores file could be read"
        << (folder.filesFound ? "" : " (none found)") << '\n';
    return kExitNothingRead;
  }

  out << (options.csv ? CsvReport(report, *options.csv) : TextReport(report));
  out.flush();
  if (!options.html.empty()) {
    if (const std::string fault = WriteReportFile(options.html, HtmlReport(report));
        !fault.empty()) {
      err << "lexomar report: " << fault << '\n';
      return kExitNothingRead;
    }
  }
  if (!options.xlsx.empty()) {
    if (const std::string fault = WriteWorkbook(report, options.xlsx); !fault.empty()) {
      err << "lexomar report: " << fault << '\n';
      return kExitNothingRead;
    }
  }
  return 0;
}

}  // namespace lexomar
