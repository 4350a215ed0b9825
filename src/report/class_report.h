// SPDX-License-Identifier: GPL-3.0-or-later
// The class report's numbers, worked out once from the scores files as they are read, for the
// text, the CSV and the HTML page alike. A file's log lines are folded into the noun and choice
// tallies as it is read; of each file only its row of the runs table is kept.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/noun_table.h"
#include "scores/scores_file_reader.h"

namespace lexomar {

// The three steps of a question, in the order they are asked.
enum class Step { kSpelling = 0, kPronunciation = 1, kSentence = 2 };
inline constexpr int kSteps = 3;
// The two steps whose choices are categories, and their codes 1 to 4.
inline constexpr int kChoiceSteps = 2;
inline constexpr int kCategoryCodes = 4;

// A noun list the class used: the built-in one, or a teacher's own, by the name the report
// gives it.
struct KnownNounList {
  std::string name;  // "built-in", or the file it was read from
  NounList nouns;
};

// How far a run went along its noun list.
enum class RunEnd {
  kStopped,      // its log is the beginning of a known list, and not all of it
  kFinished,     // its log is a whole lesson of a known list
  kUnknownList,  // its log is of no list the report knows
};

// One run: one scores file. Texts are the drill's bytes, one a character.
struct RunRow {
  std::string file;       // the path it was read from
  bool hasLogin = false;  // false for a run stopped before a login name was typed
  std::string loginName;
  std::string classSection;
  std::string date;  // MM-DD-YYYY
  std::string time;  // HH:MM:SS
  long score = 0;
  int lastQuestion = 0;  // the last log line opened; 0 when none was
  RunEnd end = RunEnd::kStopped;
  int list = -1;  // the known list its log follows (ClassReport::lists), -1 for none or no noun
  std::array<int, kSteps> wrongTries{};
  std::array<int, kSteps> firstTryRight{};  // questions whose step was right at the first try
  std::array<int, kSteps> tried{};          // questions whose step had at least one try

  // Orders saves by when they were made: year, month, day and time, and among saves of one
  // second a numbered backup before the file that replaced it, a lower number first.
  std::string savedKey() const;
};

// One noun of one noun list: a noun number together with the singular and sentence its opening
// holds, so that runs of different lists are never mixed up.
struct NounTally {
  int number = 0;
  std::string nounText;  // the singular, a blank and the sentence
  std::string singular;
  bool singularKnown = false;  // taken from the built-in list or from a right answer
  int runsReached = 0;
  int runsFinished = 0;
  std::array<int, kSteps> wrongTries{};
  std::array<int, kSteps> firstTryRight{};
  std::array<int, kSteps> tried{};     // runs that made at least one try at the step
  std::array<int, kSteps> answered{};  // runs that answered the step right: its right tries
};

// How often a step's right category was answered with each category, right choices included.
// Wrong choices of a step that was never answered right have no known right category and are
// left out here (they still count as wrong tries).
using ChoiceTable = std::array<std::array<long, kCategoryCodes + 1>, kCategoryCodes + 1>;

struct StudentSummary {
  std::string loginName;
  std::string classSection;
  int runs = 0;
  long latestScore = 0;
  std::string latestKey;  // RunRow::savedKey of the latest run
  long bestScore = 0;
};

// What a report covers, for its heading: the paths it read, when it was made, how many files.
struct ReportCover {
  std::vector<std::string> paths;  // as given, shown as ShownName shows them
  std::string madeAt;              // YYYY-MM-DD HH:MM:SS, local time
  int filesRead = 0;
  int filesLeftOut = 0;  // found, and not a whole scores file or not readable
};

class ClassReport {
 public:
  // The built-in list is always known, as the first; `lists` are the teacher's own.
  explicit ClassReport(std::vector<KnownNounList> lists = {});

  // Adds the run of one scores file read from `file`.
  void add(const std::string& file, const ScoresFileRecord& record);

  const std::vector<KnownNounList>& lists() const { return lists_; }
  ReportCover& cover() { return cover_; }
  const ReportCover& cover() const { return cover_; }
  // The runs by file path; the same in the order of their saves (RunRow::savedKey); the nouns
  // by number and then as first met.
  std::vector<RunRow> runs() const;
  std::vector<RunRow> runsBySaved() const;
  std::vector<NounTally> nouns() const;
  const ChoiceTable& choices(Step step) const { return choices_[static_cast<int>(step)]; }
  // Per student (login name and class section), in that order; a run stopped before a login
  // name was typed belongs to no student.
  std::vector<StudentSummary> students() const;

  // Over the runs with a login name; a run stopped before one was typed is no student's and
  // counts in none of them.
  int runsWithLogin() const;
  double meanScore() const;
  double medianScore() const;

 private:
  NounTally& tallyOf(int number, std::string_view nounText);
  // The known list whose nouns the record's log follows, and how far.
  void placeOnList(const ScoresFileRecord& record, RunRow& run) const;

  std::vector<KnownNounList> lists_;
  ReportCover cover_;
  std::vector<RunRow> runs_;
  std::vector<NounTally> nouns_;
  // Per noun number, the indexes into nouns_ of the tallies of that number.
  std::array<std::vector<std::size_t>, kNounSlots + 1> tallies_{};
  std::array<ChoiceTable, kChoiceSteps> choices_{};
};

// The singular of a log line's noun text. The nouns of the known lists are known; for another
// noun the right answer tells it: it is the singular when the noun text begins with it, else
// the plural, and the singular then has as many words as the plural. Without either, the first
// word.
std::string SingularOf(const std::vector<KnownNounList>& lists, int number,
                       std::string_view nounText, std::string_view rightAnswer, bool& known);

// Whether `nounText` (a log line's singular, blank and sentence) is the noun's.
bool IsNounOf(const NounRecord& noun, std::string_view nounText);

// The step's name in the CSV: "spelling", "pronunciation", "sentence".
std::string_view StepName(Step step);
// The label of a category step's code as the drill shows it ("ES", "S", "IES", "OTHER" and "S",
// "Z", "EZ", "OTHER").
std::string_view CodeLabel(Step step, int code);

}  // namespace lexomar
