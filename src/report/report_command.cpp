// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_command.h"

#include <optional>
#include <ostream>
#include <string_view>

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
constexpr int kExitBadCommandLine = 2;

constexpr std::string_view kUsage =
    "Usage: lexomar report [OPTIONS] [PATH...]\n"
    "\n"
    "The class report: every run of the drill that left a scores file, the scores,\n"
    "the hardest nouns and the choices of the class. Each PATH is a scores file or a\n"
    "folder; in a folder it reads the files whose names end in .VK1 and their\n"
    "numbered backups (NAME.VK1.~N~). With no PATH, the current folder. The files\n"
    "are only read, never changed.\n"
    "\n"
    "  --recursive     read the scores files of every sub-folder too\n"
    "  --nouns FILE    a teacher's noun list the class used (again for each list);\n"
    "                  a run is finished when it went through the whole of one of\n"
    "                  them or of the built-in list\n"
    "  --csv TABLE     one table as CSV on standard output instead of the text\n"
    "                  report: runs, nouns or choices\n"
    "  --html FILE     also write the report as one self-contained HTML page to FILE\n"
    "  --xlsx FILE     also write the three tables as one workbook to FILE\n"
    "  --help          show this text\n"
    "\n"
    "A file that is not a whole scores file is left out with one line on standard\n"
    "error, FILE: line N: what is wrong. The page and the workbook replace only a\n"
    "page or workbook the report wrote, never a scores file or another file.\n"
    "Exit status: 0 when at least one file was read, 1 when none was, 2 for a bad\n"
    "command line, a bad noun list or a FILE that may not be written.\n";

struct Options {
  bool recursive = false;
  std::optional<CsvTable> csv;
  std::string html;
  std::string xlsx;
  std::vector<std::string> nounFiles;
  std::vector<std::string> paths;
};

int BadCommandLine(std::ostream& err, const std::string& what) {
  err << "lexomar report: " << what << " (see lexomar report --help)\n";
  return kExitBadCommandLine;
}

// Nothing, or the exit status at once (help shown, bad command line).
std::optional<int> ParseOptions(const std::vector<std::string>& arguments, Options& options,
                                std::ostream& out, std::ostream& err) {
  bool onlyPaths = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (onlyPaths || argument.empty() || argument[0] != '-' || argument == "-") {
      options.paths.push_back(argument);
    } else if (argument == "--") {
      onlyPaths = true;
    } else if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    } else if (argument == "--recursive") {
      options.recursive = true;
    } else if (argument == "--csv" || argument == "--html" || argument == "--xlsx" ||
               argument == "--nouns") {
      if (i + 1 == arguments.size()) return BadCommandLine(err, argument + " needs a value");
      const std::string& value = arguments[++i];
      if (argument == "--html" || argument == "--xlsx") {
        std::string& file = argument == "--html" ? options.html : options.xlsx;
        if (!file.empty()) return BadCommandLine(err, argument + " given twice");
        if (value.empty()) return BadCommandLine(err, argument + " needs a file name");
        file = value;
      } else if (argument == "--nouns") {
        if (value.empty()) return BadCommandLine(err, "--nouns needs a file name");
        options.nounFiles.push_back(value);
      } else {
        if (options.csv) return BadCommandLine(err, "--csv given twice");
        options.csv = CsvTableNamed(value);
        if (!options.csv) {
          return BadCommandLine(err, "--csv takes runs, nouns or choices, not " + value);
        }
      }
    } else {
      return BadCommandLine(err, "unknown option " + argument);
    }
  }
  if (options.paths.empty()) options.paths.push_back(".");
  return std::nullopt;
}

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

int RunReportCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
  Options options;
  if (const auto status = ParseOptions(arguments, options, out, err)) return *status;
  if (!options.html.empty() && options.html == options.xlsx) {
    return BadCommandLine(err, "--html and --xlsx name the same file");
  }
  auto lists = LoadNounLists(options.nounFiles, err);
  if (!lists) return kExitBadCommandLine;

  FolderReport folder = ReadFolderReport(options.paths, options.recursive, std::move(*lists));
  // Nothing is written while a page or workbook may not be: the files read are known now.
  for (const auto& [file, kind] : {std::pair{options.html, ReportOutput::kPage},
                                   std::pair{options.xlsx, ReportOutput::kWorkbook}}) {
    if (file.empty()) continue;
    if (const std::string fault = OutputFault(file, kind, folder.inputs); !fault.empty()) {
      err << "lexomar report: " << fault << '\n';
      return kExitBadCommandLine;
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
