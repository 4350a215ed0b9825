// SPDX-License-Identifier: GPL-3.0-or-later
// The scores file's name and bytes, built from a run's state with a given date and time.
#include "scores/scores_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/start_program.h"
#include "support/case_name.h"

namespace lexomar::test {
namespace {

using test::PrintTo;

struct NameCase {
  const char* loginName;
  const char* classSection;
  const char* fileName;
};

void PrintTo(const NameCase& value, std::ostream* out) {
  *out << value.loginName << " in " << value.classSection;
}

class ScoresFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ScoresFileName, IsTheSectionLetterSixLettersOfTheLoginAndTheExtension) {
  StudentRoster roster;
  roster.studentCount = 1;
  roster.students[1].loginName = GetParam().loginName;
  roster.students[1].classSection = GetParam().classSection;
  EXPECT_EQ(lexomar::ScoresFileName(roster), GetParam().fileName);
}

INSTANTIATE_TEST_SUITE_P(
    ScoresFile, ScoresFileName,
    ::testing::Values(NameCase{"KOLPEN.0", "OPB", "BKOLPEN.VK1"},
                      NameCase{"ABCDEFGH", "OPF", "FABCDEF.VK1"},
                      NameCase{"AB12", "OPC", "CAB12.VK1"},    // shorter than six: all of it
                      NameCase{"A.B.C", "OPA", "AA.B.C.VK1"},  // dots stay
                      NameCase{"", "", ".VK1"},                // nobody signed in yet
                      NameCase{"../../X", "OPB", "B.._.._.VK1"},
                      NameCase{"KOLPEN.0", "X/", "_KOLPEN.VK1"},  // a refused section
                      NameCase{"A\\B/C", "OP\\", "_A_B_C.VK1"}));

// The name the file system gets: the drill's letters as UTF-8, every control character as "_";
// the summary line keeps the name one byte a character.
struct DiskNameCase {
  const char* name;
  std::string loginName;
  std::string classSection;
  std::string onDisk;
  std::string inTheFile;
};

class ScoresFileNameOnDisk : public ::testing::TestWithParam<DiskNameCase> {};

TEST_P(ScoresFileNameOnDisk, IsUtf8WithControlCharactersReplaced) {
  StudentRoster roster;
  roster.studentCount = 1;
  roster.students[1].loginName = GetParam().loginName;
  roster.students[1].classSection = GetParam().classSection;
  EXPECT_EQ(lexomar::ScoresFileNameOnDisk(roster), GetParam().onDisk);
  EXPECT_EQ(lexomar::ScoresFileName(roster), GetParam().inTheFile);
}

INSTANTIATE_TEST_SUITE_P(
    ScoresFile, ScoresFileNameOnDisk,
    ::testing::Values(DiskNameCase{"Plain", "KOLPEN.0", "OPB", "BKOLPEN.VK1", "BKOLPEN.VK1"},
                      DiskNameCase{"Tab", "KOL\tPEN", "OPB", "BKOL_PE.VK1", "BKOL\tPE.VK1"},
                      // Code page 437: \x8e Ä, \x99 Ö, \x8f Å, \x9a Ü, \x90 É, \x84 ä, \x94 ö, \x86
                      // å, \x81 ü, \x82 é.
                      DiskNameCase{"UpperLetters", "\x8e\x99\x8f\x9a\x90", "OP\x8e", "ÄÄÖÅÜÉ.VK1",
                                   "\x8e\x8e\x99\x8f\x9a\x90.VK1"},
                      DiskNameCase{"LowerLetters", "\x84\x94\x86\x81\x82X", "OPA", "AäöåüéX.VK1",
                                   "A\x84\x94\x86\x81\x82X.VK1"},
                      DiskNameCase{"OtherControls", std::string("A\x01\x7f\x1b", 4) + "B", "OP\r",
                                   "_A___B.VK1", std::string("\rA\x01\x7f\x1b", 5) + "B.VK1"},
                      DiskNameCase{"SeparatorsStayReplaced", "A/\\B", "OPB", "BA__B.VK1",
                                   "BA__B.VK1"}),
    test::CaseName());

struct Entrant {
  std::string loginName;
  std::string classSection;
  float score = 0;
};

ProgramState StateWith(const std::vector<Entrant>& students) {
  ProgramState state;
  SetFixedTexts(state.fixedTexts);
  state.roster.studentCount = static_cast<int>(students.size());
  for (std::size_t k = 0; k < students.size(); ++k) {
    Student& student = state.roster.students[k + 1];
    student.loginName = students[k].loginName;
    student.classSection = students[k].classSection;
    student.score = students[k].score;
  }
  return state;
}

const std::string kFortyBlanks(40, ' ');

// One student through the whole list: the log of nouns 1 to 95, then five empty lines.
TEST(ScoresFile, HoldsTheWorkedExampleByteForByte) {
  ProgramState state = StateWith({{"KOLPEN.0", "OPB", 5}});
  for (int number = 1; number <= 95; ++number) {
    state.questionLog.append(number, "LOG " + std::to_string(number));
  }
  std::string expected = "BKOLPEN.VK1   12-31-1996    23:59:59      KOLPEN.0OPB   " + kFortyBlanks +
                         "OVERALL SCORES FOR KOLPEN.0:  5\r\n";
  for (int number = 1; number <= 95; ++number) expected += "LOG " + std::to_string(number) + "\r\n";
  expected += "\r\n\r\n\r\n\r\n\r\n";
  EXPECT_EQ(ScoresFileContent(state, "12-31-1996", "23:59:59"), expected);
}

struct SummaryCase {
  const char* name;
  std::vector<Entrant> students;
  std::string summaryLine;
};

class ScoresFileSummary : public ::testing::TestWithParam<SummaryCase> {};

// Each of the first four fields is padded to the next multiple of 14 columns, by a whole zone
// when it ends on one; the log lines follow, 100 of them however few were opened.
TEST_P(ScoresFileSummary, PadsEachFieldToItsZone) {
  const ProgramState state = StateWith(GetParam().students);
  const std::string content = ScoresFileContent(state, "01-02-2003", "04:05:06");
  EXPECT_EQ(content.substr(0, content.find("\r\n")), GetParam().summaryLine);
  std::string emptyLog;
  for (int number = 1; number <= 100; ++number) emptyLog += "\r\n";
  EXPECT_EQ(content.substr(content.find("\r\n") + 2), emptyLog);
}

INSTANTIATE_TEST_SUITE_P(
    ScoresFile, ScoresFileSummary,
    ::testing::Values(
        SummaryCase{"NobodySignedIn",
                    {},
                    ".VK1          01-02-2003    04:05:06                    " + kFortyBlanks},
        SummaryCase{"ShortLoginName",
                    {{"AB12", "OPC", 0}},
                    "CAB12.VK1     01-02-2003    04:05:06      AB12OPC       " + kFortyBlanks +
                        "OVERALL SCORES FOR AB12:  0"},
        SummaryCase{"NegativeScore",
                    {{"KOLPEN.0", "OPB", -1}},
                    "BKOLPEN.VK1   01-02-2003    04:05:06      KOLPEN.0OPB   " + kFortyBlanks +
                        "OVERALL SCORES FOR KOLPEN.0: -1"},
        // Two students whose names and sections fill the zone exactly: a whole zone follows.
        SummaryCase{"NamesEndingOnAZone",
                    {{"ABCD", "OPA", 12}, {"EFGHIJ", "X"}},
                    "AABCD.VK1     01-02-2003    04:05:06      ABCDOPAEFGHIJX              " +
                        kFortyBlanks + "OVERALL SCORES FOR ABCD:  12OVERALL SCORES FOR EFGHIJ:  0"},
        SummaryCase{"NamesOverAZone",
                    {{"ABCD", "OPA", 1}, {"EFGHIJ", "OPB", -3}},
                    "AABCD.VK1     01-02-2003    04:05:06      ABCDOPAEFGHIJOPB            " +
                        kFortyBlanks + "OVERALL SCORES FOR ABCD:  1OVERALL SCORES FOR EFGHIJ: -3"}),
    test::CaseName());

}  // namespace
}  // namespace lexomar::test
