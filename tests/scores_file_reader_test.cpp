// SPDX-License-Identifier: GPL-3.0-or-later
// Reading scores files back: log lines with every kind of mark, answers that hold the marks'
// own words, lines stopped part way; summary lines of every roster the drill can save, read back
// from the writer's own text; and files that are not whole scores files, each named on standard
// error by the real binary while the rest is still reported.
#include "scores/scores_file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/start_program.h"
#include "scores/scores_file.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

namespace fs = std::filesystem;

// One log line of the given noun number and what ReadLogLine has to take out of it. The wrongTries
// entries stand for spelling, pronunciation and sentence, in that order. A right code of 0 means
// that step has no RIGHT mark yet, and rightAnswer stays empty until the sentence is marked right.
struct LogLineCase {
  std::string what;
  int number = 1;
  std::string line;
  std::string nounText;
  std::array<int, 3> wrongTries{};
  int spellingRight = 0;
  int pronunciationRight = 0;
  bool finished = false;
  std::string rightAnswer;
};

// Two blanks end this opening: the first belongs to the sentence and comes back as part of the
// noun text, the second is the blank that closes the opening. A choice then brings its own leading
// blank, so three stand before the code in kMuseum + " 1 ".
const std::string kMuseum = " 1. MUSEUM WE ARE GOING TO A -----.  ";
const std::string kMuseumText = "MUSEUM WE ARE GOING TO A -----. ";

// Only marks count, not choices or text still waiting for one. In " 2 WRONG// 4 WRONG// 1 RIGHT//
// 1 WRONG// 3 RIGHT//" the first RIGHT// closes the spelling step with two wrong tries and code 1,
// so the next WRONG// belongs to pronunciation, which ends with one wrong try and code 3. What
// follows the second RIGHT// is the typed sentence step, where each " WRONG" adds one.
TEST(ScoresFileReader, LogLinesSplitIntoTheirSteps) {
  const std::vector<LogLineCase> cases = {
      {"never opened", 1, "", "", {}, 0, 0, false, ""},
      {"the opening alone, the sentence's own trailing blank kept",
       1,
       kMuseum,
       kMuseumText,
       {},
       0,
       0,
       false,
       ""},
      {"a spelling choice made, not yet marked",
       1,
       kMuseum + " 1 ",
       kMuseumText,
       {},
       0,
       0,
       false,
       ""},
      {"a wrong spelling choice",
       1,
       kMuseum + " 1 WRONG//",
       kMuseumText,
       {1, 0, 0},
       0,
       0,
       false,
       ""},
      {"a pronunciation choice made, not yet marked",
       1,
       kMuseum + " 2 RIGHT// 3 ",
       kMuseumText,
       {},
       2,
       0,
       false,
       ""},
      {"every step right at once",
       2,
       " 2. CLASS THERE ARE NO ------- TODAY.  1 RIGHT// 3 RIGHT//CLASSES RIGHT",
       "CLASS THERE ARE NO ------- TODAY.",
       {},
       1,
       3,
       true,
       "CLASSES"},
      {"wrong tries in every step",
       2,
       " 2. CLASS THERE ARE NO ------- TODAY.  2 WRONG// 4 WRONG// 1 RIGHT// 1 WRONG// 3 RIGHT//"
       "CLASS WRONG WRONGCLASSES RIGHT",
       "CLASS THERE ARE NO ------- TODAY.",
       {2, 1, 2},
       1,
       3,
       true,
       "CLASSES"},
      {"an answer holding RIGHT is wrong; only the line's last RIGHT marks one right",
       1,
       kMuseum + " 2 RIGHT// 2 RIGHT//X RIGHT WRONGMUSEUM RIGHT RIGHT",
       kMuseumText,
       {0, 0, 1},
       2,
       2,
       true,
       "MUSEUM RIGHT"},
      {"an answer holding WRONG counts once more",
       1,
       kMuseum + " 2 RIGHT// 2 RIGHT//MUSEUM WRONG WRONGMUSEUM RIGHT",
       kMuseumText,
       {0, 0, 2},
       2,
       2,
       true,
       "MUSEUM"},
      {"an answer typed and not yet marked counts neither way",
       1,
       kMuseum + " 2 RIGHT// 2 RIGHT//X WRONGMUSEUM ",
       kMuseumText,
       {0, 0, 1},
       2,
       2,
       false,
       ""},
      {"Enter alone, wrong, then right",
       1,
       kMuseum + " 2 RIGHT// 2 RIGHT// WRONGMUSEUM RIGHT",
       kMuseumText,
       {0, 0, 1},
       2,
       2,
       true,
       "MUSEUM"},
      {"a singular of two words",
       21,
       " 21. BUS STOP THE ------ IS NEAR MY HOUSE.  2 RIGHT//",
       "BUS STOP THE ------ IS NEAR MY HOUSE.",
       {},
       2,
       0,
       false,
       ""},
  };
  for (const LogLineCase& c : cases) {
    std::string why;
    const auto marks = ReadLogLine(c.line, c.number, why);
    // The fields below are read through the optional, so a line that is refused has to end the
    // test here; why then tells the reader's reason.
    ASSERT_TRUE(marks.has_value()) << c.what << ": " << why;
    // An empty line is valid input: it parses without a fault and stands for a noun that was never
    // opened.
    EXPECT_EQ(marks->opened, !c.line.empty()) << c.what;
    EXPECT_EQ(marks->nounText, c.nounText) << c.what;
    EXPECT_EQ(marks->spelling.wrongTries, c.wrongTries[0]) << c.what;
    EXPECT_EQ(marks->pronunciation.wrongTries, c.wrongTries[1]) << c.what;
    EXPECT_EQ(marks->sentence.wrongTries, c.wrongTries[2]) << c.what;
    EXPECT_EQ(marks->spelling.rightCode, c.spellingRight) << c.what;
    EXPECT_EQ(marks->pronunciation.rightCode, c.pronunciationRight) << c.what;
    EXPECT_EQ(marks->finished(), c.finished) << c.what;
    EXPECT_EQ(marks->sentence.rightAnswer, c.rightAnswer) << c.what;
  }
}

// Each line is read as noun 1, so the first case fails on its number alone. The others break one
// rule each: the blank that closes the opening, the 1 to 4 range of a code, the two allowed marks,
// one verdict per code, the blank after typed text, and nothing but choices between the choice
// marks.
TEST(ScoresFileReader, MarksThatDoNotParse) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"another noun's number", " 2. MUSEUM WE ARE GOING TO A -----.   2 RIGHT//"},
      {"no blank after the opening", " 1. MUSEUM"},
      {"a code beyond 4 after a mark", kMuseum + " 2 RIGHT// 5 RIGHT//"},
      {"a mark of neither kind", kMuseum + " 2 MAYBE//"},
      {"a code marked wrong and then right", kMuseum + " 2 WRONG// 2 RIGHT//"},
      {"typed text without its blank", kMuseum + " 2 RIGHT// 2 RIGHT//MUSEUM"},
      {"text between the choice marks", kMuseum + " 1 WRONG//X 2 RIGHT//"},
  };
  for (const auto& [what, line] : cases) {
    // Declared inside the loop so that a message left by an earlier case cannot pass for this
    // one's.
    std::string why;
    EXPECT_FALSE(ReadLogLine(line, 1, why).has_value()) << what;
    EXPECT_FALSE(why.empty()) << what;
  }
}

// Every roster the drill can save, written by the writer and read back.
TEST(ScoresFileReader, SummaryLinesOfTheWriterReadBack) {
  // The values put into the roster before writing, which are also the values expected back. With
  // studentCount 0 the name, section and score are left blank, because the reader has no student
  // to report.
  struct RosterCase {
    std::string what;
    int studentCount = 1;
    std::string loginName;
    std::string classSection;
    float score = 0;
  };
  const std::vector<RosterCase> cases = {
      {"no student signed in", 0, "", "", 0},
      {"an empty login name", 1, "", "", 0},
      {"signed in", 1, "KOLPEN.0", "OPB", 5},
      {"a negative score", 1, "AB", "OPF", -12},
      {"blanks and a colon in the name", 1, "A: B  ", "OPC", 3},
      {"a refused section still held at the stop", 1, "KIM", "THIS IS NOT A SECTION AT ALL", 0},
      {"the drill's own letters", 1, "\x8E\x99\x8F\x9A\x90\x84", "OPA", 100},
  };
  for (const RosterCase& c : cases) {
    ProgramState state;
    SetFixedTexts(state.fixedTexts);
    state.roster.studentCount = c.studentCount;
    // Students are counted from 1, so the first one sits in slot 1. The slot is filled in even
    // when studentCount is 0; the count alone decides whether the file holds a student.
    state.roster.students[1] = {c.loginName, c.classSection, c.score};
    state.questionLog.lines[1] = kMuseum + " 2 RIGHT//";
    // A leap day and the last second of a day: both lie at the edge of what the reader's date and
    // time checks must still accept.
    const std::string text = ScoresFileContent(state, "02-29-2028", "23:59:59");
    ScoresFileRecord record;
    const auto fault = ReadScoresFile(text, record);
    // The message reads through fault only when the assertion fails, which is just when fault
    // holds a value.
    ASSERT_FALSE(fault.has_value())
        << c.what << ": line " << fault->lineNumber << ": " << fault->what;
    // The summary line keeps the name with one byte a character, so it is compared with
    // ScoresFileName and not with the UTF-8 name used on disk.
    EXPECT_EQ(record.fileName, ScoresFileName(state.roster)) << c.what;
    EXPECT_EQ(record.date, "02-29-2028") << c.what;
    EXPECT_EQ(record.time, "23:59:59") << c.what;
    EXPECT_EQ(record.hasStudent, c.studentCount == 1) << c.what;
    // The names field runs name and section together, as in "A: B  OPC", with no mark where one
    // ends. Blanks and a colon inside the name must still come back unchanged.
    EXPECT_EQ(record.loginName, c.loginName) << c.what;
    // A section's trailing blanks cannot be told from the zone's.
    EXPECT_EQ(record.classSection, c.classSection) << c.what;
    // The file holds a whole number while the roster holds a float. The cast would cut off a
    // fraction, so the cases use whole scores only.
    EXPECT_EQ(record.score, static_cast<long>(c.score)) << c.what;
    EXPECT_EQ(record.lines[1].spelling.rightCode, 2) << c.what;
    EXPECT_FALSE(record.lines[2].opened) << c.what;
  }
}

// ---- Broken files in a folder, through the real binary. ----

std::string GoodFile(const std::string& loginName = "KOLPEN.0") {
  // Noun 1 is finished after one wrong spelling choice and noun 2 is only opened; the remaining 98
  // log lines are empty. The broken cases search for pieces of this text and the CSV row is worked
  // out from it, so a change here must be carried into both.
  ProgramState state;
  SetFixedTexts(state.fixedTexts);
  state.roster.studentCount = 1;
  state.roster.students[1] = {loginName, "OPB", 2};
  state.questionLog.lines[1] = kMuseum + " 1 WRONG// 2 RIGHT// 2 RIGHT//MUSEUM RIGHT";
  state.questionLog.lines[2] = " 2. CLASS THERE ARE NO ------- TODAY. ";
  return ScoresFileContent(state, "12-24-2026", "08:15:00");
}

// Changes the first match only and returns the text untouched when there is none. A broken case
// whose search text no longer occurs would therefore write a whole file, and its expected error
// would be missing.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One way to damage a whole scores file: broken gets the text of GoodFile and returns what is
// written under name.
struct BrokenCase {
  std::string name;
  std::function<std::string(const std::string&)> broken;
  std::string error;  // after "PATH: "
};

TEST(ScoresFileReader, BrokenFilesAreNamedAndTheRestIsReported) {
  const std::vector<BrokenCase> cases = {
      {"SHORT.VK1", [](const std::string& good) { return good.substr(0, good.size() - 1); },
       "line 101: the line does not end in CR LF"},
      {"LONG.VK1", [](const std::string& good) { return good + "\r\n"; },
       "line 102: more than 101 lines"},
      {"FEWER.VK1", [](const std::string& good) { return Replaced(good, "\r\n\r\n", "\r\n"); },
       "line 101: the file ends after 100 lines, not 101"},
      {"BARELF.VK1",
       [](const std::string& good) { return Replaced(good, "TODAY. \r\n", "TODAY. \n"); },
       "line 3: the line does not end in CR LF"},
      {"ZONES.VK1", [](const std::string& good) { return Replaced(good, "   12-24", "  12-24"); },
       "line 1: the file name in the summary line does not end in .VK1 before column 14"},
      {"DATE.VK1",
       [](const std::string& good) { return Replaced(good, "12-24-2026", "13-24-2026"); },
       "line 1: the date at column 14 is not MM-DD-YYYY followed by its zone"},
      {"TIME.VK1", [](const std::string& good) { return Replaced(good, "08:15:00", "24:15:00"); },
       "line 1: the time at column 28 is not HH:MM:SS followed by its zone"},
      {"SCORE.VK1", [](const std::string& good) { return Replaced(good, ":  2\r\n", ": 2x\r\n"); },
       "line 1: the overall score is not a whole number"},
      {"ZERO.VK1", [](const std::string& good) { return Replaced(good, ":  2\r\n", ": -0\r\n"); },
       "line 1: the overall score is not a whole number"},
      {"MARKS.VK1",
       [](const std::string& good) {
         return Replaced(good, " 1 WRONG// 2 RIGHT//", " 2 WRONG// 2 RIGHT//");
       },
       "line 2: code 2 is marked both WRONG// and RIGHT//"},
      {"NUMBER.VK1",
       [](const std::string& good) { return Replaced(good, " 2. CLASS", " 7. CLASS"); },
       "line 3: the log line does not begin with \" 2. \""},
      {"HUGE.VK1", [](const std::string& good) { return good + std::string(1024 * 1024, 'X'); },
       "larger than 1 MiB, not a scores file"},
      {"EMPTY.VK1", [](const std::string&) { return std::string(); },
       "line 1: the file ends after 0 lines, not 101"},
  };
  const fs::path folder = FreshFolder("broken");
  // Binary mode keeps the CR LF pairs and the single LF as they are given. The temporary stream
  // closes at the end of the statement, so the file is complete before the program runs.
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
  };
  // Kept as a set because a folder's entries come in no fixed order, and neither need the error
  // lines.
  std::set<std::string> expected;
  for (const BrokenCase& c : cases) {
    write(c.name, c.broken(GoodFile()));
    expected.insert((folder / c.name).string() + ": " + c.error);
  }
  // A link to a target that does not exist: the folder lists the name, but opening it fails.
  fs::create_symlink(folder / "nowhere", folder / "GONE.VK1");
  expected.insert((folder / "GONE.VK1").string() + ": cannot be read: No such file or directory");
  // Names the report passes over: not a scores file's, a save's temporary file, a folder.
  write("NOTES.TXT", "not read");
  write(".BKOLPEN.VK1.a8ZkQ2", "not read");
  fs::create_directory(folder / "SUB.VK1");

  // Only broken files: none read.
  ScriptRun none = RunLexomarCommand({"report", folder.string()}, folder);
  EXPECT_EQ(none.exitStatus, 1);
  EXPECT_EQ(none.out, "");
  std::set<std::string> seen;
  std::istringstream lines(none.err);
  for (std::string line; std::getline(lines, line);) seen.insert(line);
  // The closing message belongs only to a run that read nothing. It goes into a copy, since the
  // second run must match expected without it.
  std::set<std::string> withMessage = expected;
  withMessage.insert("lexomar report: no scores file could be read");
  EXPECT_EQ(seen, withMessage);

  // With one whole file and its numbered backup the rest still comes.
  write("BKOLPEN.VK1", GoodFile());
  // A numbered backup counts as a scores file of its own and gets its own row, although its bytes
  // equal the other file's.
  write("BKOLPEN.VK1.~3~", GoodFile());
  ScriptRun some = RunLexomarCommand({"report", "--csv", "runs", folder.string()}, folder);
  // One readable file is enough for status 0, even though each broken one is still named on
  // standard error.
  EXPECT_EQ(some.exitStatus, 0);
  seen.clear();
  // The first loop left the stream at its end, so a fresh one is needed before getline can read
  // again.
  lines = std::istringstream(some.err);
  for (std::string line; std::getline(lines, line);) seen.insert(line);
  EXPECT_EQ(seen, expected);
  // Score 2, last question 2, not finished, one wrong spelling choice. The shares cover only nouns
  // where the step was answered: noun 1 missed its first spelling try, giving 0%, and got the
  // other two steps at once. Noun 2 has no answers and is left out, or the 100% shares would read
  // 50%.
  const std::string row = "KOLPEN.0,OPB,2026-12-24,08:15:00,2,2,no,1,0,0,built-in,0%,100%,100%\r\n";
  // Compared as one text, so the order of the rows matters here, unlike that of the errors: the
  // plain name comes before its backup.
  EXPECT_EQ(some.out,
            "file,login_name,class_section,date,time,score,last_question,finished,"
            "spelling_wrong,pronunciation_wrong,sentence_wrong,noun_list,spelling_first_try_share,"
            "pronunciation_first_try_share,sentence_first_try_share\r\n" +
                (folder / "BKOLPEN.VK1").string() + "," + row +
                (folder / "BKOLPEN.VK1.~3~").string() + "," + row);
  fs::remove_all(folder);
}

// Sub-folders only with --recursive; no path is the current folder; the command line's errors.
TEST(ScoresFileReader, PathsAndCommandLine) {
  const fs::path folder = FreshFolder("paths");
  fs::create_directories(folder / "week1");
  std::ofstream(folder / "week1" / "BKOLPEN.VK1", std::ios::binary) << GoodFile();
  // The section OPB gives the letter B, so a login name of KIM belongs to a file called BKIM.VK1.
  std::ofstream(folder / "BKIM.VK1", std::ios::binary) << GoodFile("KIM");

  struct CommandCase {
    std::vector<std::string> arguments;
    int exitStatus = 0;
    std::string outHas;  // a text the output holds; for exit 2 the error
  };
  // The leading CR LF in an expected text pins the start of a row, which shows that a path found
  // without an argument is written as "BKIM.VK1", with no "./" before it.
  const std::vector<CommandCase> cases = {
      {{"report", "--csv", "runs"}, 0, "\r\nBKIM.VK1,KIM,"},
      {{"report", "--csv", "runs", "--recursive"}, 0, "\r\nweek1/BKOLPEN.VK1,KOLPEN.0,"},
      {{"report", "--csv", "runs", "week1/BKOLPEN.VK1"}, 0, "\r\nweek1/BKOLPEN.VK1,KOLPEN.0,"},
      {{"report", "--help"}, 0, "--csv TABLE"},
      {{"report", "--csv"}, 2, "--csv needs a value"},
      {{"report", "--csv", "people"}, 2, "--csv takes runs, nouns or choices, not \"people\""},
      {{"report", "--csv", "runs", "--csv", "nouns"}, 2, "--csv given twice"},
      {{"report", "--colour"}, 2, "unknown option \"--colour\""},
      {{"report", "nothing-here"}, 1, "nothing-here: cannot be read: No such file or directory"},
      {{"report", "--html", "missing/page.html"},
       1,
       "lexomar report: cannot create a file in missing"},
  };
  for (const CommandCase& c : cases) {
    const ScriptRun run = RunLexomarCommand(c.arguments, folder);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.arguments.back() << "\n" << run.err;
    // Reports and help go to standard output, while the message of a run with status 1 or 2 is
    // looked for on standard error.
    const std::string& where = c.exitStatus == 0 ? run.out : run.err;
    EXPECT_NE(where.find(c.outHas), std::string::npos) << c.arguments.back() << "\n" << where;
  }
  // Only the recursive run reads the sub-folder, and no run leaves a file behind.
  const ScriptRun flat = RunLexomarCommand({"report", "--csv", "runs"}, folder);
  EXPECT_EQ(flat.out.find("week1"), std::string::npos);
  std::size_t entries = 0;
  // Walks sub-folders too, so a file left in week1 would be counted, as would a folder made for
  // the --html case that has to fail.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 3u);  // week1, its file, BKIM.VK1
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lexomar::test
