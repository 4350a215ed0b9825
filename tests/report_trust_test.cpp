// SPDX-License-Identifier: GPL-3.0-or-later
// The class report where a teacher could be misled or lose a file: scores files written by the
// real drill (a few scripted runs, on the built-in list, on a list cut from the template and on
// a list of the teacher's own), then copied, linked, renamed and redated as files are in a
// classroom, and read by the real `lexomar report`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/noun_table.h"
#include "support/file_bytes.h"
#include "support/lesson_script.h"
#include "support/scores_text.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

namespace fs = std::filesystem;

const std::string kToTheMenuEnd = "await YOUR CHOICE\ntype 1\nkey Enter\n";

// A list of the teacher's own: none of its nouns is a built-in one.
constexpr const char* kOwnNouns =
    "singular,plural,spelling,ending,sentence,blank\n"
    "BOX,BOXES,ES,EZ,THE ------ ARE FULL.,PLURAL\n"
    "CAT,CATS,S,S,THE ----- SLEEPS ALL DAY.,SINGULAR\n"
    "GOOSE,GEESE,OTHER,OTHER,THREE ------ SWIM IN THE LAKE.,PLURAL\n";
const NounList kOwnList = {
    {"BOX", "BOXES", 1, 3, "THE ------ ARE FULL.", "BOXES"},
    {"CAT", "CATS", 2, 1, "THE ----- SLEEPS ALL DAY.", "CAT"},
};

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The scores file with another date in its summary line (MM-DD-YYYY at column 14).
std::string Redated(std::string scores, const std::string& date) {
  scores.replace(14, 10, date);
  return scores;
}

// Whether `text` is whole UTF-8 with no control character but line ends (and CR before them).
bool IsCleanUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n' && c != '\r') || c == 0x7F) return false;
      ++at;
      continue;
    }
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || at + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
    }
    if (c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) return false;  // C1
    at += length;
  }
  return true;
}

// The CSV row of the runs table whose file field ends in `name`; "" when there is none.
std::string RunRowOf(const std::string& csv, const std::string& name) {
  for (const std::string& line : Lines(csv)) {
    const std::size_t comma = line.find(',');
    if (comma != std::string::npos && line.substr(0, comma).ends_with(name)) return line;
  }
  return {};
}

std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  std::istringstream in(row);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!row.empty() && row.back() == ',') fields.emplace_back();
  return fields;
}

constexpr std::size_t kFinishedColumn = 7;
constexpr std::size_t kNounListColumn = 11;

class ReportTrustTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    drill_ = new fs::path(FreshFolder("drill"));
    const fs::path& folder = *drill_;
    const auto run = [&](const std::vector<std::string>& arguments, const std::string& script) {
      const ScriptRun done = RunLexomarWith(arguments, script + kToTheMenuEnd, folder);
      ASSERT_EQ(done.exitStatus, 0) << done.err;
    };
    const auto plans = [](int last) {
      std::vector<NounPlan> right;
      for (const NounRecord& noun : BuiltInNounList()) {
        if (static_cast<int>(right.size()) == last) break;
        right.push_back(RightAtFirstTry(noun));
      }
      return right;
    };
    // Nouns 1 and 2 right, stopped at noun 3's first marker.
    run({}, SignInScript("ANNA", "OPA") + LessonScript(plans(2)) + "await @19,2 XXXXX\nkey F10\n");
    // Names a spreadsheet would take for a formula and for a number.
    run({}, SignInScript("=1+2", "OPB") + LessonScript(plans(1)) + "await @19,2 XXXXX\nkey F10\n");
    run({}, SignInScript("-5", "OPC") + "await @19,2 XXXXX\nkey F10\n");
    // F10 on the title screen: ".VK1", no student.
    run({}, "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey F10\n");

    // The first two nouns of the template, a whole lesson of them.
    const std::vector<std::string> template_ =
        Lines(RunLexomarCommand({"--nouns-template"}, folder).out);
    WriteFile(folder / "cut.csv", template_[0] + "\n" + template_[1] + "\n" + template_[2] + "\n");
    run({"--nouns", (folder / "cut.csv").string()},
        SignInScript("CUT", "OPD") + LessonScript(plans(2)));
    // Two nouns of three of the teacher's own list, stopped at the list of scores after the
    // second: its log ends in a noun answered right.
    WriteFile(folder / "own.csv", kOwnNouns);
    std::string second = QuestionScript(RightAtFirstTry(kOwnList[1]));
    second.replace(second.rfind("key Space\n"), std::string("key Space\n").size(), "key F10\n");
    run({"--nouns", (folder / "own.csv").string()},
        SignInScript("OWN", "OPE") + QuestionScript(RightAtFirstTry(kOwnList[0])) + second);
    // MUSEUM (spelling S, place 2) wrong once in three runs; DOCTOR (S) wrong twice in one.
    const NounList& nouns = BuiltInNounList();
    NounPlan museum = RightAtFirstTry(nouns[0]);
    museum.spellingPlaces = {1, 2};
    NounPlan doctor = RightAtFirstTry(nouns[2]);
    doctor.spellingPlaces = {1, 3, 2};
    run({}, SignInScript("RANKA", "OPF") +
                LessonScript({museum, RightAtFirstTry(nouns[1]), doctor}) +
                "await @19,2 XXXXX\nkey F10\n");
    for (const char* name : {"RANKB", "RANKC"}) {
      run({}, SignInScript(name, "OPF") + LessonScript({museum}) + "await @19,2 XXXXX\nkey F10\n");
    }
    for (const char* name : {"AANNA.VK1", "B=1+2.VK1", "C-5.VK1", ".VK1", "DCUT.VK1", "EOWN.VK1",
                             "FRANKA.VK1", "FRANKB.VK1", "FRANKC.VK1"}) {
      ASSERT_TRUE(fs::exists(folder / name)) << name;
    }
  }

  static void TearDownTestSuite() {
    fs::remove_all(*drill_);
    delete drill_;
  }

  // A fresh folder holding copies of the drill's files named here, under the same names.
  static fs::path ClassWith(const std::string& name, const std::vector<std::string>& files) {
    const fs::path folder = FreshFolder(name);
    for (const std::string& file : files) fs::copy_file(*drill_ / file, folder / file);
    return folder;
  }

  static std::string Scores(const std::string& name) { return FileBytes(*drill_ / name); }

  static fs::path* drill_;
};

fs::path* ReportTrustTest::drill_ = nullptr;

// A run is finished only when its log is a whole lesson of a list the report knows; a run on no
// known list is said to be, not guessed.
TEST_F(ReportTrustTest, FinishedOnlyOnAWholeKnownList) {
  ASSERT_FALSE(HasFailure());
  const fs::path folder = ClassWith("lists", {"AANNA.VK1", "DCUT.VK1", "EOWN.VK1"});
  const std::string cut = (*drill_ / "cut.csv").string();
  const std::string own = (*drill_ / "own.csv").string();
  struct ListCase {
    std::vector<std::string> nounOptions;
    // finished and noun_list of ANNA's, CUT's and OWN's run
    std::map<std::string, std::pair<std::string, std::string>> expected;
  };
  const std::vector<ListCase> cases = {
      {{},
       {{"AANNA.VK1", {"no", "built-in"}},
        {"DCUT.VK1", {"no", "built-in"}},
        {"EOWN.VK1", {"unknown list", ""}}}},
      {{"--nouns", cut},
       {{"AANNA.VK1", {"no", "built-in"}},
        {"DCUT.VK1", {"yes", cut}},
        {"EOWN.VK1", {"unknown list", ""}}}},
      {{"--nouns", cut, "--nouns", own},
       {{"AANNA.VK1", {"no", "built-in"}}, {"DCUT.VK1", {"yes", cut}}, {"EOWN.VK1", {"no", own}}}},
  };
  for (const ListCase& c : cases) {
    std::vector<std::string> arguments = {"report", "--csv", "runs"};
    arguments.insert(arguments.end(), c.nounOptions.begin(), c.nounOptions.end());
    arguments.push_back(folder.string());
    const ScriptRun report = RunLexomarCommand(arguments, folder);
    ASSERT_EQ(report.exitStatus, 0) << report.err;
    for (const auto& [file, expected] : c.expected) {
      const std::vector<std::string> fields = Fields(RunRowOf(report.out, file));
      ASSERT_GT(fields.size(), kNounListColumn) << file << "\n" << report.out;
      EXPECT_EQ(fields[kFinishedColumn], expected.first) << file << " " << c.nounOptions.size();
      EXPECT_EQ(fields[kNounListColumn], expected.second) << file << " " << c.nounOptions.size();
    }
  }
  // The text names the lists it knows, and what an unknown one means. (The list is named from
  // its own folder: a long path of a temporary folder would be cut to the 80 columns.)
  const ScriptRun text =
      RunLexomarCommand({"report", "--nouns", "cut.csv", folder.string()}, *drill_);
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  EXPECT_NE(text.out.find("NOUN LISTS: built-in, cut.csv\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nNO LIST: "), std::string::npos) << text.out;
  // A list with errors is named and nothing is reported.
  WriteFile(folder / "bad.csv",
            "singular,plural,spelling,ending,sentence,blank\nCAT,CATS,X,S,THE ---.,PLURAL\n");
  const ScriptRun bad = RunLexomarCommand(
      {"report", "--nouns", (folder / "bad.csv").string(), folder.string()}, folder);
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_TRUE(bad.err.starts_with((folder / "bad.csv").string() + ":2: spelling: ")) << bad.err;
  fs::remove_all(folder);
}

// However a file is reached twice, it is one run.
TEST_F(ReportTrustTest, OneFileIsOneRun) {
  ASSERT_FALSE(HasFailure());
  const fs::path folder = ClassWith("twice", {"AANNA.VK1", "B=1+2.VK1"});
  fs::create_directory(folder / "links");
  fs::create_symlink(folder / "AANNA.VK1", folder / "links" / "SYMLINK.VK1");
  fs::create_hard_link(folder / "B=1+2.VK1", folder / "links" / "HARD.VK1");
  const std::string anna = (folder / "AANNA.VK1").string();
  const std::vector<std::vector<std::string>> ways = {
      {anna, anna},                      // the same path twice
      {folder.string(), anna},           // a folder and a file in it
      {folder.string(), "--recursive"},  // a symbolic link and a hard link in a sub-folder
      {(folder / "links").string(), folder.string()},
  };
  for (const std::vector<std::string>& paths : ways) {
    std::vector<std::string> arguments = {"report", "--csv", "runs"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    const ScriptRun report = RunLexomarCommand(arguments, folder);
    ASSERT_EQ(report.exitStatus, 0) << report.err;
    const bool both = paths[0] == folder.string() || paths[0] == (folder / "links").string();
    EXPECT_EQ(Lines(report.out).size(), both ? 3u : 2u) << report.out;
    EXPECT_EQ(report.out.find(",ANNA,"), report.out.rfind(",ANNA,")) << report.out;
  }
  fs::remove_all(folder);
}

// A sub-folder that cannot be read is named, as a file is.
TEST_F(ReportTrustTest, UnreadableSubFolderIsNamed) {
  ASSERT_FALSE(HasFailure());
  const fs::path folder = ClassWith("closed", {"AANNA.VK1"});
  fs::create_directories(folder / "week2");
  fs::copy_file(*drill_ / "B=1+2.VK1", folder / "week2" / "B=1+2.VK1");
  fs::permissions(folder / "week2", fs::perms::none);
  // Root reads every folder whatever its mode: the report then runs without that power.
  std::vector<std::string> arguments = {"report", "--recursive", folder.string()};
  std::string binary = LEXOMAR_BINARY;
  if (::geteuid() == 0) {
    arguments.insert(arguments.begin(),
                     {"--bounding-set=-dac_override,-dac_read_search", "--", binary});
    binary = "/usr/bin/setpriv";
  }
  const ScriptRun report = RunLexomarCommand(arguments, folder, {}, {}, binary);
  fs::permissions(folder / "week2", fs::perms::owner_all);
  EXPECT_EQ(report.exitStatus, 0) << report.err;
  EXPECT_EQ(report.err, (folder / "week2").string() + ": cannot be read: Permission denied\n");
  fs::remove_all(folder);
}

// Names with a line end, an escape sequence or a byte that is not UTF-8 are shown escaped, on
// standard error, in the CSV, the text and the page; a copy named in lower case is read.
TEST_F(ReportTrustTest, FileNamesAreShownEscaped) {
  ASSERT_FALSE(HasFailure());
  const fs::path folder = FreshFolder("names");
  const std::string anna = Scores("AANNA.VK1");
  WriteFile(folder / "A\nFORGED.VK1", anna);
  WriteFile(folder / "\x1B[31mRED.VK1", anna);
  WriteFile(folder / "\xFF\\.vk1", anna);
  WriteFile(folder / "aanna.vk1.~2~", anna);
  WriteFile(folder / "BROKEN\t.VK1", "not a scores file");
  const ScriptRun csv =
      RunLexomarCommand({"report", "--csv", "runs", "--html", "page.html", "."}, folder);
  ASSERT_EQ(csv.exitStatus, 0) << csv.err;
  EXPECT_EQ(csv.err, "BROKEN\\t.VK1: line 1: the line does not end in CR LF\n");
  const std::vector<std::string> rows = Lines(csv.out);
  ASSERT_EQ(rows.size(), 5u) << csv.out;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < rows.size(); ++i) files.push_back(Fields(rows[i])[0]);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"A\\nFORGED.VK1", "\\x1B[31mRED.VK1", "\\xFF\\\\.vk1",
                                             "aanna.vk1.~2~"}));
  const ScriptRun text = RunLexomarCommand({"report", "."}, folder);
  const std::string page = FileBytes(folder / "page.html");
  for (const std::string* output : {&csv.out, &csv.err, &text.out, &text.err, &page}) {
    EXPECT_TRUE(IsCleanUtf8(*output)) << *output;
  }
  EXPECT_NE(text.out.find("\nA\\nFORGED.VK1 "), std::string::npos) << text.out;
  EXPECT_NE(page.find("A\\nFORGED.<wbr>VK1"), std::string::npos);
  fs::remove_all(folder);
}

// A date the calendar does not have is a broken file; the text's runs go by the date and time
// of their saves, whatever their names.
TEST_F(ReportTrustTest, DatesAreCheckedAndOrderTheRuns) {
  ASSERT_FALSE(HasFailure());
  const fs::path folder = FreshFolder("dates");
  const std::string anna = Scores("AANNA.VK1");
  const std::vector<std::pair<std::string, bool>> dates = {
      {"02-31-2025", false}, {"02-29-2023", false}, {"02-29-1900", false}, {"04-31-2026", false},
      {"02-29-2024", true},  {"02-29-2000", true},  {"12-31-2025", true},  {"01-01-2026", true},
  };
  std::string expectedErrors;
  std::map<std::string, std::string> byDate;  // YYYYMMDD, file
  for (std::size_t i = 0; i < dates.size(); ++i) {
    // Names in the reverse order of the dates that are kept.
    const std::string name = std::string(1, static_cast<char>('Z' - i)) + "ANNA.VK1";
    WriteFile(folder / name, Redated(anna, dates[i].first));
    const std::string& date = dates[i].first;
    if (dates[i].second) {
      byDate[date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2)] = name;
    }
  }
  const ScriptRun report = RunLexomarCommand({"report", "."}, folder);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    const std::string line = std::string(1, static_cast<char>('Z' - i)) +
                             "ANNA.VK1: line 1: the date at column 14 is not MM-DD-YYYY followed "
                             "by its zone\n";
    EXPECT_EQ(report.err.find(line) != std::string::npos, !dates[i].second) << dates[i].first;
  }
  std::vector<std::string> order;
  for (const std::string& line : Lines(report.out)) {
    if (line.size() > 9 && line.substr(1, 8) == "ANNA.VK1") order.push_back(line.substr(0, 9));
  }
  std::vector<std::string> expected;
  for (const auto& [date, name] : byDate) expected.push_back(name);
  EXPECT_EQ(order, expected) << report.out;
  EXPECT_NE(report.out.find("FILES READ 4, LEFT OUT 4 (EACH NAMED ON STANDARD ERROR)\n"),
            std::string::npos)
      << report.out;
  fs::remove_all(folder);
}

// A name a spreadsheet would run as a formula reads as text; dates are YYYY-MM-DD; numbers,
// a negative score too, stay numbers; the run before a login is in no mean.
TEST_F(ReportTrustTest, CsvIsSafeInASpreadsheet) {
  ASSERT_FALSE(HasFailure());
  const fs::path folder = ClassWith("formula", {"B=1+2.VK1", "C-5.VK1", ".VK1"});
  const ScriptRun report = RunLexomarCommand({"report", "--csv", "runs", "."}, folder);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  const std::vector<std::string> formula = Fields(RunRowOf(report.out, "B=1+2.VK1"));
  const std::vector<std::string> minus = Fields(RunRowOf(report.out, "C-5.VK1"));
  ASSERT_GT(formula.size(), 5u) << report.out;
  ASSERT_GT(minus.size(), 5u) << report.out;
  EXPECT_EQ(formula[1], "'=1+2");
  EXPECT_EQ(minus[1], "'-5");
  const std::string summary = FileBytes(folder / "B=1+2.VK1").substr(14, 10);
  EXPECT_EQ(formula[3],
            summary.substr(6, 4) + "-" + summary.substr(0, 2) + "-" + summary.substr(3, 2));
  EXPECT_EQ(formula[5], "3");
  const ScriptRun text = RunLexomarCommand({"report", "."}, folder);
  EXPECT_NE(text.out.find("RUNS 2, STUDENTS 2, MEAN SCORE 1.5, MEDIAN SCORE 1.5\n"),
            std::string::npos)
      << text.out;
  fs::remove_all(folder);
}

// The hardest nouns go by the share of tries that were wrong: a noun every run reaches does not
// lead only for the number of its tries.
TEST_F(ReportTrustTest, HardestNounsByTheShareOfWrongTries) {
  ASSERT_FALSE(HasFailure());
  const fs::path folder = ClassWith("hardest", {"FRANKA.VK1", "FRANKB.VK1", "FRANKC.VK1"});
  const ScriptRun report = RunLexomarCommand({"report", "--html", "page.html", "."}, folder);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  const std::vector<std::string> lines = Lines(report.out);
  const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("THE HARDEST NOUNS: ");
  });
  ASSERT_LT(heading + 3, lines.end()) << report.out;
  // DOCTOR: 2 wrong of 3 tries, in 1 run; MUSEUM: 3 wrong of 6, in 3 runs.
  EXPECT_EQ(heading[2].substr(0, 27), " 1. DOCTOR         67%    1") << report.out;
  EXPECT_EQ(heading[3].substr(0, 27), " 2. MUSEUM         50%    3") << report.out;
  const std::string page = FileBytes(folder / "page.html");
  EXPECT_LT(page.find("<td>DOCTOR</td><td class=\"n\">67%</td><td class=\"n\">1</td>"),
            page.find("<td>MUSEUM</td><td class=\"n\">50%</td><td class=\"n\">3</td>"));
  EXPECT_NE(page.find("<td>MUSEUM</td><td class=\"n\">50%</td>"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"cover\">Of .; made "), std::string::npos);
  EXPECT_NE(page.find("; noun lists: built-in; 3 files read, 0 left out.</p>"), std::string::npos);
  fs::remove_all(folder);
}

// --html and --xlsx replace a page or workbook the report wrote, and nothing else: not a scores
// file or its backup in any case, not one of the files read (under any name), not a folder, not
// a file of another kind. A refusal is exit status 2 with nothing written.
TEST_F(ReportTrustTest, PageAndWorkbookReplaceOnlyTheirOwn) {
  ASSERT_FALSE(HasFailure());
  const fs::path folder = ClassWith("outputs", {"AANNA.VK1", "B=1+2.VK1"});
  fs::create_directories(folder / "old");
  fs::copy_file(*drill_ / "C-5.VK1", folder / "old" / "BKIM.vk1.~3~");
  fs::create_directory(folder / "sub");
  WriteFile(folder / "notes.txt", "the teacher's notes\n");
  fs::create_hard_link(folder / "AANNA.VK1", folder / "link.html");
  ASSERT_EQ(RunLexomarCommand({"report", "--html", "page.html", "--xlsx", "book.xlsx", "AANNA.VK1"},
                              folder)
                .exitStatus,
            0);
  struct OutputCase {
    std::vector<std::string> arguments;  // before the inputs, which are AANNA.VK1 B=1+2.VK1
    std::string target;                  // the file that must stay as it is
    std::string error;                   // after "lexomar report: "
  };
  const std::vector<OutputCase> refused = {
      // `lexomar report --html *.VK1`: the first scores file taken for the page.
      {{"--html"},
       "AANNA.VK1",
       "AANNA.VK1 is one of the files the report reads; name another "
       "file for the page"},
      {{"--xlsx"},
       "B=1+2.VK1",
       "B=1+2.VK1 is one of the files the report reads; name another "
       "file for the workbook"},
      {{"--html"},
       "link.html",
       "link.html is one of the files the report reads; name another "
       "file for the page"},
      {{"--html"},
       "old/BKIM.vk1.~3~",
       "old/BKIM.vk1.~3~ is a scores file; name another file for "
       "the page"},
      {{"--xlsx"},
       "notes.txt",
       "notes.txt is not a workbook that lexomar report wrote, and is "
       "left as it is; name a new file"},
      {{"--xlsx"},
       "page.html",
       "page.html is not a workbook that lexomar report wrote, and is "
       "left as it is; name a new file"},
      {{"--html"},
       "book.xlsx",
       "book.xlsx is not a page that lexomar report wrote, and is left "
       "as it is; name a new file"},
      {{"--html"}, "sub", "sub is a folder; name a file for the page"},
  };
  const auto before = [&] {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) files[entry.path().string()] = FileBytes(entry.path());
    }
    return files;
  }();
  for (const OutputCase& c : refused) {
    std::vector<std::string> arguments = {"report"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), {c.target, "AANNA.VK1", "B=1+2.VK1"});
    const ScriptRun report = RunLexomarCommand(arguments, folder);
    EXPECT_EQ(report.exitStatus, 2) << c.target;
    EXPECT_EQ(report.out, "") << c.target;
    EXPECT_EQ(report.err, "lexomar report: " + c.error + "\n");
  }
  std::map<std::string, std::string> after;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) after[entry.path().string()] = FileBytes(entry.path());
  }
  EXPECT_TRUE(after == before) << "a refused run changed a file";
  // A page and a workbook it wrote are replaced by new ones.
  const ScriptRun again = RunLexomarCommand(
      {"report", "--html", "page.html", "--xlsx", "book.xlsx", "AANNA.VK1", "B=1+2.VK1"}, folder);
  EXPECT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_NE(FileBytes(folder / "page.html").find("B=1+2.<wbr>VK1"), std::string::npos);
  EXPECT_NE(FileBytes(folder / "book.xlsx"), before.at((folder / "book.xlsx").string()));
  // So is a page of the report from before pages carried their mark.
  WriteFile(folder / "old.html",
            "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>LEXOMAR class report</title>\n<style></style></head></html>\n");
  EXPECT_EQ(RunLexomarCommand({"report", "--html", "old.html", "AANNA.VK1"}, folder).exitStatus, 0);
  EXPECT_NE(FileBytes(folder / "old.html").find("AANNA.<wbr>VK1"), std::string::npos);
  fs::remove_all(folder);
}

// The page and the workbook are on disk once the report has ended, the rename that put each in
// place too: after the rename the folder that holds it is flushed, as the scores file's is. Seen
// in the system calls the real binary makes, under strace.
TEST_F(ReportTrustTest, PageAndWorkbookReachTheDiskWithTheirFolder) {
  ASSERT_FALSE(HasFailure());
  constexpr const char* kStrace = "/usr/bin/strace";
  if (!fs::exists(kStrace)) GTEST_SKIP() << kStrace << " is not installed";
  const fs::path folder = ClassWith("synced", {"AANNA.VK1"});
  fs::create_directory(folder / "out");
  const fs::path trace = folder / "calls.txt";
  // A sanitized build's leak check cannot run under a tracer.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  const std::string noLeakCheck =
      "ASAN_OPTIONS=" + std::string(asanOptions != nullptr ? asanOptions : "") + ":detect_leaks=0";
  const ScriptRun report = RunLexomarCommand(
      {"-f", "-o", trace.string(), "-e", "trace=openat,rename,renameat,renameat2,fsync",
       LEXOMAR_BINARY, "report", "--html", "page.html", "--xlsx", "out/book.xlsx", "AANNA.VK1"},
      folder, {}, {noLeakCheck}, kStrace);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  const std::vector<std::string> calls = Lines(FileBytes(trace));
  struct SyncCase {
    std::string target;
    std::string folder;  // as the report names it to the system
  };
  for (const SyncCase& c : {SyncCase{"page.html", "."}, SyncCase{"out/book.xlsx", "out"}}) {
    SCOPED_TRACE(c.target);
    const std::string renamed = ", \"" + c.target + "\") = 0";
    auto at = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
      return call.find(" rename") != std::string::npos && call.find(renamed) != std::string::npos;
    });
    ASSERT_NE(at, calls.end()) << "no rename to " << c.target << " in\n" << FileBytes(trace);
    const std::string opened = "openat(AT_FDCWD, \"" + c.folder + "\", ";
    at = std::find_if(at, calls.end(), [&](const std::string& call) {
      return call.find(opened) != std::string::npos &&
             call.find("O_DIRECTORY") != std::string::npos &&
             call.find(" = -1") == std::string::npos;
    });
    ASSERT_NE(at, calls.end()) << "the folder is not opened after the rename in\n"
                               << FileBytes(trace);
    const std::string descriptor = at->substr(at->rfind(" = ") + 3);
    EXPECT_NE(std::find_if(at, calls.end(),
                           [&](const std::string& call) {
                             return call.find(" fsync(" + descriptor + ") ") != std::string::npos &&
                                    call.ends_with(" = 0");
                           }),
              calls.end())
        << "the folder is not flushed after the rename in\n"
        << FileBytes(trace);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lexomar::test
