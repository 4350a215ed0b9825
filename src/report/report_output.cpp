// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "report/html_report.h"
#include "report/report_texts.h"
#include "report/scores_paths.h"
#include "report/workbook_report.h"

namespace lexomar {

namespace {

// Enough of a file to see the page's mark in its head.
constexpr std::uintmax_t kPageHeadBytes = 4096;

// The head of a page of the report from before it carried its mark.
constexpr std::string_view kUnmarkedPageHead =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>LEXOMAR class report</title>\n";

bool IsReportPage(const std::string& path) {
  std::string content;
  // A page of a large class is larger than its head: read only the head.
  if (!ReadFileStart(path, kPageHeadBytes, content).empty()) return false;
  if (!content.starts_with(kPageStart)) return false;
  const std::string_view head = std::string_view(content).substr(kPageStart.size());
  return head.starts_with(kPageGenerator) || head.starts_with(kUnmarkedPageHead);
}

}  // namespace

std::string OutputFault(const std::string& path, ReportOutput kind,
                        const std::set<FileIdentity>& inputs) {
  const std::string shown = ShownName(path);
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};  // a new file, or the write says why not
  const std::string what = kind == ReportOutput::kPage ? "page" : "workbook";
  if (S_ISDIR(status.st_mode)) return shown + " is a folder; name a file for the " + what;
  if (inputs.contains(
          {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)})) {
    return shown + " is one of the files the report reads; name another file for the " + what;
  }
  if (IsScoresFileName(std::filesystem::path(path).filename().string())) {
    return shown + " is a scores file; name another file for the " + what;
  }
  const bool ours = kind == ReportOutput::kPage ? IsReportPage(path) : IsReportWorkbook(path);
  if (!ours) {
    return shown + " is not a " + what +
           " that lexomar report wrote, and is left as it is; name a new file";
  }
  return {};
}

}  // namespace lexomar
