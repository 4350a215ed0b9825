// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/scores_file.h"

#include "console/cp437.h"
#include "console/number_format.h"
#include "scores/scores_format.h"

namespace lexomar {

namespace {
// Builds the scores file's name and text in memory from the roster, the fixed texts and the
// question log. ScoresFileContent puts the one-byte name into the summary line and
// ScoresFileNameOnDisk converts it to UTF-8; both start from ScoresFileName, so the two names stay
// in step.
constexpr std::size_t kNameLetters = 6;

// A path separator of either kind would make the bare name a path.
char SafeFileNameCharacter(char c) {
  return c == '/' || c == '\\' ? '_' : c;
}
}  // namespace

void AppendZone(std::string& line) {
  // The size counts from the start of the string, so the string must still be a single line. After
  // a 10-character date, 24 % 14 = 10 and 4 blanks follow.
  line.append(kScoresZoneWidth - line.size() % kScoresZoneWidth, ' ');
}

std::string ScoresFileName(const StudentRoster& roster) {
  // Slot 1 is read even when studentCount is 0, so it must exist; empty fields there leave the
  // bare extension.
  const Student& first = roster.students[1];
  std::string name;
  if (!first.classSection.empty()) name += first.classSection.back();
  name += first.loginName.substr(0, kNameLetters);
  for (char& c : name) c = SafeFileNameCharacter(c);
  name += kScoresFileExtension;
  return name;
}

std::string ScoresFileNameOnDisk(const StudentRoster& roster) {
  return Cp437TextToUtf8(ScoresFileName(roster), "_");
}

std::string ScoresFileContent(const ProgramState& state, std::string_view date,
                              std::string_view time) {
  const StudentRoster& roster = state.roster;
  std::string namesAndSections;
  std::string overallScoresLine = state.fixedTexts.overallScoresLine;
  for (int k = 1; k <= roster.studentCount; ++k) {
    const Student& student = roster.students[k];
    namesAndSections += student.loginName + student.classSection;
    overallScoresLine += std::string(kOverallScoresFor) + student.loginName +
                         std::string(kOverallScoreAfterName) + NumberText(student.score);
  }

  std::string content = ScoresFileName(roster);
  AppendZone(content);
  content += date;
  AppendZone(content);
  content += time;
  AppendZone(content);
  content += namesAndSections;
  AppendZone(content);
  content += overallScoresLine;
  content += kScoresFileLineEnd;
  for (int questionNumber = 1; questionNumber <= kNounSlots; ++questionNumber) {
    content += state.questionLog.line(questionNumber);
    content += kScoresFileLineEnd;
  }
  return content;
}

}  // namespace lexomar
