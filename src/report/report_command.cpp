// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_command.h"

#include <optional>
#include <ostream>
#include <string_view>

#include "report/class_report.h"
#include "report/csv_report.h"
#include "report/folder_report.h"
#include "report/html_report.h"
#include "report/text_report.h"
#include "report/whole_file.h"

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
    "  --csv TABLE     one table as CSV on standard output instead of the text\n"
    "                  report: runs, nouns or choices\n"
    "  --html FILE     also write the report as one self-contained HTML page to FILE\n"
    "  --help          show this text\n"
    "\n"
    "A file that is not a whole scores file is left out with one line on standard\n"
    "error, FILE: line N: what is wrong. Exit status: 0 when at least one file was\n"
    "read, 1 when none was, 2 for a bad command line.\n";

struct Options {
  bool recursive = false;
  std::optional<CsvTable> csv;
  std::string html;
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
    } else if (argument == "--csv" || argument == "--html") {
      if (i + 1 == arguments.size()) return BadCommandLine(err, argument + " needs a value");
      const std::string& value = arguments[++i];
      if (argument == "--html") {
        if (!options.html.empty()) return BadCommandLine(err, "--html given twice");
        if (value.empty()) return BadCommandLine(err, "--html needs a file name");
        options.html = value;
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

}  // namespace

int RunReportCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
  Options options;
  if (const auto status = ParseOptions(arguments, options, out, err)) return *status;

  const FolderReport folder = ReadFolderReport(options.paths, options.recursive);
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
    if (const std::string fault = WriteFileInPlace(options.html, HtmlReport(report));
        !fault.empty()) {
      err << "lexomar report: " << fault << '\n';
      return kExitNothingRead;
    }
  }
  return 0;
}

}  // namespace lexomar
