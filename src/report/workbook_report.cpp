// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/workbook_report.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <stdlib.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#include "report/csv_report.h"
#include "report/report_files.h"
#include "report/report_texts.h"

namespace lexomar {

namespace {

// The workbook's own mark: a custom property of the document, beside the version of the
// format that libxlsxwriter names in the application's properties. A spreadsheet that saves
// the workbook again writes its own version there.
constexpr const char* kMadeByProperty = "Made by";
// IsReportWorkbook looks for this value in the form that kMadeByXml spells out, so the two must be
// changed together, or new workbooks would no longer be recognised.
constexpr const char* kMadeByValue = "lexomar report";
constexpr std::string_view kMadeByXml = "<vt:lpwstr>lexomar report</vt:lpwstr>";
// This must match what the linked libxlsxwriter writes into docProps/app.xml; if the library wrote
// another version, IsReportWorkbook would turn down the report's own workbooks.
constexpr std::string_view kWriterVersionXml = "<AppVersion>12.0000</AppVersion>";
// A workbook of ten thousand runs takes some megabytes; this is far beyond any class.
constexpr std::uintmax_t kMostWorkbookBytes = 256 * 1024 * 1024;
// The parts of a workbook read to recognise it are small; anything larger is someone else's.
constexpr std::size_t kMostPartBytes = 64 * 1024;

// One cell as the sheet gets it.
struct Cell {
  // The kind decides which of the fields below counts and which format WriteCell applies. A Cell
  // made without values is blank.
  enum class Kind { kText, kNumber, kDate, kTime, kPercent, kBlank };
  Kind kind = Kind::kBlank;
  std::string text;  // kText: UTF-8
  double value = 0;  // kNumber, kPercent (a share from 0 to 1), kTime (seconds of the day)
  lxw_datetime date{};

  static Cell Text(std::string text) { return {Kind::kText, std::move(text), 0, {}}; }
  static Cell Number(double value) { return {Kind::kNumber, {}, value, {}}; }
  static Cell Share(int part, int whole) {
    // Nothing tried gives a blank cell and not 0%, which would read as everything wrong.
    if (whole <= 0) return {};
    return {Kind::kPercent, {}, static_cast<double>(part) / whole, {}};
  }
};

using Row = std::vector<Cell>;

// Nothing is checked here: the caller must make sure that the text is long enough and holds digits
// at these places. From "03-15-2024", at 6 and count 4 give 2024.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t k = at; k < at + count; ++k) value = value * 10 + (text[k] - '0');
  return value;
}

// MM-DD-YYYY, as the reader took it.
Cell DateCell(std::string_view date) {
  Cell cell;
  cell.kind = Cell::Kind::kDate;
  // lxw_datetime takes the year first, then month and day, so 03-15-2024 becomes 2024, 3, 15 with
  // the time of day left at zero.
  cell.date = {Digits(date, 6, 4), Digits(date, 0, 2), Digits(date, 3, 2), 0, 0, 0};
  return cell;
}

// HH:MM:SS
Cell TimeCell(std::string_view time) {
  Cell cell;
  cell.kind = Cell::Kind::kTime;
  // 13:05:09 gives 46800 + 300 + 9 = 47109 seconds; WriteCell turns them into a part of a day.
  cell.value = Digits(time, 0, 2) * 3600 + Digits(time, 3, 2) * 60 + Digits(time, 6, 2);
  return cell;
}

std::vector<Row> RunsRows(const ClassReport& report) {
  std::vector<Row> rows;
  for (const RunRow& run : report.runs()) {
    // The cells must stand in the order of kRunsColumns, because WriteSheet matches headings and
    // cells by position alone.
    rows.push_back({Cell::Text(ShownName(run.file)), Cell::Text(DrillText(run.loginName)),
                    Cell::Text(DrillText(run.classSection)), DateCell(run.date), TimeCell(run.time),
                    Cell::Number(static_cast<double>(run.score)), Cell::Number(run.lastQuestion),
                    Cell::Text(std::string(RunEndName(run.end))), Cell::Number(run.wrongTries[0]),
                    Cell::Number(run.wrongTries[1]), Cell::Number(run.wrongTries[2]),
                    Cell::Text(NounListName(report, run)),
                    Cell::Share(run.firstTryRight[0], run.tried[0]),
                    Cell::Share(run.firstTryRight[1], run.tried[1]),
                    Cell::Share(run.firstTryRight[2], run.tried[2])});
  }
  return rows;
}

std::vector<Row> NounsRows(const ClassReport& report) {
  std::vector<Row> rows;
  for (const NounTally& noun : report.nouns()) {
    Row row{Cell::Number(noun.number), Cell::Text(DrillText(noun.singular)),
            Cell::Number(noun.runsReached), Cell::Number(noun.runsFinished)};
    // The counts come in groups, first the wrong tries of every step, then the first-try
    // successes, then the tries; kNounsColumns has to name them in this order.
    for (const int count : noun.wrongTries) row.push_back(Cell::Number(count));
    for (const int count : noun.firstTryRight) row.push_back(Cell::Number(count));
    for (const int count : noun.tried) row.push_back(Cell::Number(count));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Row> ChoicesRows(const ClassReport& report) {
  std::vector<Row> rows;
  // Each pair of right and chosen category gets a row of its own, pairs with a count of zero
  // included, so the sheet has the same number of rows for every class. The sentence step has no
  // table here.
  for (const Step step : {Step::kSpelling, Step::kPronunciation}) {
    const ChoiceTable& table = report.choices(step);
    for (int right = 1; right <= kCategoryCodes; ++right) {
      for (int chosen = 1; chosen <= kCategoryCodes; ++chosen) {
        rows.push_back({Cell::Text(std::string(StepName(step))),
                        Cell::Text(std::string(CodeLabel(step, right))),
                        Cell::Text(std::string(CodeLabel(step, chosen))),
                        Cell::Number(static_cast<double>(table[right][chosen]))});
      }
    }
  }
  return rows;
}

// The formats belong to the workbook that made them: they are valid until workbook_close and are
// not freed here.
struct Formats {
  lxw_format* header = nullptr;
  lxw_format* date = nullptr;
  lxw_format* time = nullptr;
  lxw_format* percent = nullptr;
};

// The width of a cell as shown, in characters.
std::size_t ShownWidth(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Kind::kText:
      return Columns(cell.text);
    case Cell::Kind::kNumber:
      // Sized as a whole number, as the numbers put into cells here are counts, scores and numbers
      // of nouns or questions.
      return std::to_string(static_cast<long>(cell.value)).size();
    case Cell::Kind::kDate:
      // The fixed widths follow the formats set in WriteWorkbookFile: yyyy-mm-dd takes 10
      // characters, hh:mm:ss 8 and "100%" 4. A changed format needs its width changed here.
      return 10;
    case Cell::Kind::kTime:
      return 8;
    case Cell::Kind::kPercent:
      return 4;
    case Cell::Kind::kBlank:
      break;
  }
  return 0;
}

// The cell is not const because worksheet_write_datetime takes a pointer to a date it could
// change.
lxw_error WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, Cell& cell,
                    const Formats& formats) {
  switch (cell.kind) {
    case Cell::Kind::kText:
      return worksheet_write_string(sheet, row, column, cell.text.c_str(), nullptr);
    case Cell::Kind::kNumber:
      return worksheet_write_number(sheet, row, column, cell.value, nullptr);
    case Cell::Kind::kDate:
      return worksheet_write_datetime(sheet, row, column, &cell.date, formats.date);
    case Cell::Kind::kTime:
      // A spreadsheet keeps a time as a fraction of a day: 47109 seconds become about 0.545, which
      // the format shows as 13:05:09.
      return worksheet_write_number(sheet, row, column, cell.value / 86400.0, formats.time);
    case Cell::Kind::kPercent:
      return worksheet_write_number(sheet, row, column, cell.value, formats.percent);
    case Cell::Kind::kBlank:
      break;
  }
  return LXW_NO_ERROR;
}

lxw_error WriteSheet(lxw_workbook* workbook, const char* name,
                     std::span<const std::string_view> columns, std::vector<Row> rows,
                     const Formats& formats) {
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, name);
  // The library gives only a null pointer here and no error code, so the memory error stands for
  // it.
  if (sheet == nullptr) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  std::vector<std::size_t> widths(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) widths[c] = columns[c].size();
  for (const Row& row : rows) {
    // The second test keeps a row with more cells than there are headings from reaching beyond
    // widths.
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      widths[c] = std::max(widths[c], ShownWidth(row[c]));
    }
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // A character and a little room, up to the widest column a spreadsheet keeps readable.
    const double width = std::min<double>(static_cast<double>(widths[c]) + 2, 80);
    const auto column = static_cast<lxw_col_t>(c);
    // LXW_NO_ERROR is zero, so the condition holds only for a real error, which is passed up at
    // once.
    if (const lxw_error error = worksheet_set_column(sheet, column, column, width, nullptr)) {
      return error;
    }
  }
  // Keeps the heading row in view while the rows below it scroll.
  worksheet_freeze_panes(sheet, 1, 0);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::string heading(columns[c]);
    if (const lxw_error error = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                                                       heading.c_str(), formats.header)) {
      return error;
    }
  }
  // Cells must go out row by row from the top: in constant memory mode a row is written away once
  // a later one begins and cannot be filled in afterwards.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      // Sheet row 0 holds the headings, so the first row of data goes to row 1.
      if (const lxw_error error = WriteCell(sheet, static_cast<lxw_row_t>(r + 1),
                                            static_cast<lxw_col_t>(c), rows[r][c], formats)) {
        return error;
      }
    }
  }
  return LXW_NO_ERROR;
}

std::string WriteWorkbookFile(const ClassReport& report, const std::string& file) {
  // Rows go out as they are written, so that a class of thousands of runs takes little memory.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
  if (workbook == nullptr) return "cannot make the workbook";
  Formats formats;
  formats.header = workbook_add_format(workbook);
  format_set_bold(formats.header);
  formats.date = workbook_add_format(workbook);
  format_set_num_format(formats.date, "yyyy-mm-dd");
  formats.time = workbook_add_format(workbook);
  format_set_num_format(formats.time, "hh:mm:ss");
  formats.percent = workbook_add_format(workbook);
  format_set_num_format(formats.percent, "0%");
  // This puts the mark into the workbook by which IsReportWorkbook later knows that the file may
  // be written over.
  lxw_error error = workbook_set_custom_property_string(workbook, kMadeByProperty, kMadeByValue);
  // After the first error the remaining sheets are skipped. The rows of each sheet are built only
  // when its turn comes and are freed when WriteSheet returns, so those of two sheets are never
  // held together.
  if (!error) error = WriteSheet(workbook, "runs", kRunsColumns, RunsRows(report), formats);
  if (!error) error = WriteSheet(workbook, "nouns", kNounsColumns, NounsRows(report), formats);
  if (!error) {
    error = WriteSheet(workbook, "choices", kChoicesColumns, ChoicesRows(report), formats);
  }
  // Closing writes the file, and frees the workbook whatever happened before.
  const lxw_error closed = workbook_close(workbook);
  // An earlier error is kept before one from closing, as it is nearer the cause.
  if (!error) error = closed;
  if (error) return std::string("cannot write the workbook: ") + lxw_strerror(error);
  return {};
}

// The text of one part of the zip archive `archive`, at most kMostPartBytes; "" when it has none.
std::string PartOf(unzFile archive, const char* name) {
  if (unzLocateFile(archive, name, 1) != UNZ_OK || unzOpenCurrentFile(archive) != UNZ_OK) {
    return {};
  }
  // One byte more than the limit shows whether a part is too large: one of exactly 65536 bytes
  // passes, while a larger one fills all 65537 and is turned down below.
  std::string text(kMostPartBytes + 1, '\0');
  const int read = unzReadCurrentFile(archive, text.data(), static_cast<unsigned>(text.size()));
  unzCloseCurrentFile(archive);
  // A negative result is a read error; it is treated like an empty or oversized part, so the
  // caller finds no mark.
  if (read <= 0 || static_cast<std::size_t>(read) > kMostPartBytes) return {};
  text.resize(static_cast<std::size_t>(read));
  return text;
}

}  // namespace

std::string WriteWorkbook(const ClassReport& report, const std::string& path) {
  return WriteReportFile(path, [&](const std::string& temporary) {
    const std::string fault = WriteWorkbookFile(report, temporary);
    // The fault is given under the path the caller asked for, since the temporary name would mean
    // nothing to the user.
    return fault.empty() ? fault : ShownName(path) + ": " + fault;
  });
}

// The library writes to a named file, so the workbook is made in a temporary file, read back and
// removed. It goes through the same WriteWorkbookFile as WriteWorkbook, so both give the same
// sheets.
std::string WorkbookBytes(const ClassReport& report, std::string& fault) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // Without a usable temporary folder /tmp is taken. mkostemp then replaces the Xs inside this
  // string, which from there on holds the real name.
  std::string name = (error ? std::filesystem::path("/tmp") : folder) / "lexomar-workbook-XXXXXX";
  const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) {
    fault = "cannot make a file for the workbook: " + std::string(std::strerror(errno));
    return {};
  }
  ::close(descriptor);
  std::string bytes;
  // The empty file already exists and its descriptor is closed; the library opens it again by name
  // and fills it.
  fault = WriteWorkbookFile(report, name);
  if (fault.empty()) fault = ReadFileStart(name, kMostWorkbookBytes, bytes);
  ::unlink(name.c_str());
  // A read that fails midway leaves some bytes behind; they are dropped, so that a fault always
  // comes with an empty result.
  if (!fault.empty()) bytes.clear();
  return bytes;
}

bool IsReportWorkbook(const std::string& path) {
  unzFile archive = unzOpen64(path.c_str());
  // A path that cannot be opened as a zip archive is not a workbook of the report.
  if (archive == nullptr) return false;
  // Both marks must be there. The second part is read only if the first held the value, and an
  // absent or oversized part comes back empty and so fails the test.
  const bool ours =
      PartOf(archive, "docProps/custom.xml").find(kMadeByXml) != std::string::npos &&
      PartOf(archive, "docProps/app.xml").find(kWriterVersionXml) != std::string::npos;
  unzClose(archive);
  return ours;
}

}  // namespace lexomar
