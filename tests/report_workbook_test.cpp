// SPDX-License-Identifier: GPL-3.0-or-later
// The class report's workbook opened by LibreOffice (Debian's soffice, headless), as a teacher's
// spreadsheet opens it: scores files written by the real drill, the workbook by the real
// `lexomar report --xlsx`, each sheet read back as CSV and compared with the report's own CSV.
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/noun_table.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/lesson_script.h"
#include "support/scores_text.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

namespace fs = std::filesystem;

// The class: a run of two nouns right, and names a spreadsheet would take for a formula and a
// number, and the run of no student.
fs::path ClassOfTheDrill() {
  const fs::path folder = FreshFolder("workbook");
  const std::string stop = "await @19,2 XXXXX\nkey F10\nawait YOUR CHOICE\ntype 1\nkey Enter\n";
  const NounList& nouns = BuiltInNounList();
  const std::vector<std::string> scripts = {
      SignInScript("ANNA", "OPA") +
          LessonScript({RightAtFirstTry(nouns[0]), RightAtFirstTry(nouns[1])}) + stop,
      SignInScript("=1+2", "OPB") + LessonScript({RightAtFirstTry(nouns[0])}) + stop,
      SignInScript("-5", "OPC") + stop,
      "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey F10\nawait YOUR CHOICE\ntype 1\nkey "
      "Enter\n",
  };
  for (const std::string& script : scripts) {
    const ScriptRun run = RunLexomar(script, folder);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
  }
  return folder;
}

// The fields of one CSV line as LibreOffice writes it: a field in double quotes (doubled inside)
// is a text cell; `quoted` tells which were.
std::vector<std::string> CsvFields(const std::string& line, std::vector<bool>& quoted) {
  std::vector<std::string> fields;
  quoted.clear();
  std::size_t at = 0;
  for (;;) {
    std::string field;
    const bool inQuotes = at < line.size() && line[at] == '"';
    if (inQuotes) {
      for (++at; at < line.size(); ++at) {
        if (line[at] == '"' && at + 1 < line.size() && line[at + 1] == '"') {
          field += '"';
          ++at;
        } else if (line[at] == '"') {
          ++at;
          break;
        } else {
          field += line[at];
        }
      }
    } else {
      const std::size_t comma = std::min(line.find(',', at), line.size());
      field = line.substr(at, comma - at);
      at = comma;
    }
    fields.push_back(field);
    quoted.push_back(inQuotes);
    if (at >= line.size()) break;
    ++at;  // the comma
  }
  return fields;
}

// The workbook opened by LibreOffice holds the CSV tables' values, each in a cell of its kind:
// names as text (=1+2 and -5 too, no formula), counts and scores as numbers, dates and times
// and shares as formatted numbers.
TEST(ReportWorkbook, OpensInLibreOfficeWithTheTablesValues) {
  const fs::path soffice = "/usr/bin/soffice";
  ASSERT_TRUE(fs::exists(soffice)) << "tools/install-deps.sh installs libreoffice-calc-nogui";
  const fs::path folder = ClassOfTheDrill();
  ASSERT_FALSE(HasFailure());
  const ScriptRun made = RunLexomarCommand({"report", "--xlsx", "class.xlsx", "."}, folder);
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  // LibreOffice keeps its profile and its temporary files in the test's folder.
  fs::create_directories(folder / "tmp");
  const auto convert = [&](const std::string& to, const std::string& outFolder) {
    ChildProcess office(
        {.arguments = {soffice.string(),
                       "-env:UserInstallation=file://" + (folder / "profile").string(),
                       "--headless", "--convert-to", to, "--outdir", (folder / outFolder).string(),
                       (folder / "class.xlsx").string()},
         .folder = folder,
         .environment = {"HOME=" + folder.string(), "TMPDIR=" + (folder / "tmp").string()},
         .input = ChildStream::kNull,
         .output = ChildStream::kNull,
         .error = ChildStream::kNull});
    const std::optional<int> status = office.waitFor(std::chrono::seconds(120));
    if (!status) office.kill();
    return status;
  };
  // Every sheet as a CSV file of its own, text cells quoted, values as their format shows them.
  ASSERT_EQ(convert("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,false,false,-1",
                    "sheets"),
            std::optional<int>(0))
      << "soffice did not convert the workbook in time";

  const std::map<std::string, std::set<std::string>> textColumns = {
      {"runs", {"file", "login_name", "class_section", "finished", "noun_list"}},
      {"nouns", {"noun"}},
      {"choices", {"step", "right_code", "chosen_code"}},
  };
  for (const auto& [table, texts] : textColumns) {
    SCOPED_TRACE(table);
    const std::vector<std::string> sheet =
        Lines(FileBytes(folder / "sheets" / ("class-" + table + ".csv")));
    const ScriptRun csv = RunLexomarCommand({"report", "--csv", table, "."}, folder);
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(sheet.size(), rows.size()) << csv.out;
    std::vector<bool> quoted, unused;
    const std::vector<std::string> header = CsvFields(rows[0], unused);
    EXPECT_EQ(CsvFields(sheet[0], quoted), header);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      const std::vector<std::string> cells = CsvFields(sheet[r], quoted);
      std::vector<std::string> expected = CsvFields(rows[r], unused);
      ASSERT_EQ(cells.size(), header.size()) << sheet[r];
      for (std::size_t c = 0; c < header.size(); ++c) {
        // The CSV's guard against formulas is not part of the value.
        if (expected[c].starts_with("'")) expected[c].erase(0, 1);
        EXPECT_EQ(cells[c], expected[c]) << header[c] << " in " << sheet[r];
        const bool text = texts.contains(header[c]);
        EXPECT_EQ(quoted[c], text && !cells[c].empty()) << header[c] << " in " << sheet[r];
      }
    }
  }
  const std::vector<std::string> runs = Lines(FileBytes(folder / "sheets" / "class-runs.csv"));
  EXPECT_NE(std::find_if(
                runs.begin(), runs.end(),
                [](const std::string& row) { return row.find(",\"=1+2\",") != std::string::npos; }),
            runs.end());
  EXPECT_NE(std::find_if(
                runs.begin(), runs.end(),
                [](const std::string& row) { return row.find(",\"-5\",") != std::string::npos; }),
            runs.end());
  // Saved again by LibreOffice, it is the spreadsheet's file, no longer the report's.
  ASSERT_EQ(convert("xlsx", "saved"), std::optional<int>(0));
  const ScriptRun over = RunLexomarCommand(
      {"report", "--xlsx", (folder / "saved" / "class.xlsx").string(), "."}, folder);
  EXPECT_EQ(over.exitStatus, 2) << over.err;
  // Each sheet keeps its header row in view and has a width for every column.
  unzFile archive = unzOpen64((folder / "class.xlsx").c_str());
  ASSERT_NE(archive, nullptr);
  for (int sheet = 1; sheet <= 3; ++sheet) {
    const std::string part = "xl/worksheets/sheet" + std::to_string(sheet) + ".xml";
    ASSERT_EQ(unzLocateFile(archive, part.c_str(), 1), UNZ_OK) << part;
    ASSERT_EQ(unzOpenCurrentFile(archive), UNZ_OK) << part;
    std::string xml(1 << 20, '\0');
    const int read = unzReadCurrentFile(archive, xml.data(), static_cast<unsigned>(xml.size()));
    unzCloseCurrentFile(archive);
    ASSERT_GT(read, 0) << part;
    xml.resize(static_cast<std::size_t>(read));
    EXPECT_NE(xml.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                       "state=\"frozen\"/>"),
              std::string::npos)
        << part;
    EXPECT_NE(xml.find("<col min=\"1\" max=\"1\" width=\""), std::string::npos) << part;
    EXPECT_EQ(xml.find("<f>"), std::string::npos) << part << ": a formula";
  }
  unzClose(archive);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lexomar::test
