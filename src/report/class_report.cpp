// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/class_report.h"

#include <algorithm>
#include <tuple>

#include "report/scores_paths.h"
#include "scores/category_labels.h"

namespace lexomar {

namespace {

// The first `words` blank-separated words of `text`.
std::string_view FirstWords(std::string_view text, std::size_t words) {
  // `end` is both the length found so far and the place to go on from. For "man of war" and two
  // words it goes 0, 3, 6 and gives "man of"; with fewer words than asked for it reaches the end
  // of the text, the loop stops, and the whole text is returned.
  std::size_t end = 0;
  for (std::size_t word = 0; word < words && end < text.size(); ++word) {
    // After the first word the search starts one past the blank last found, or it would find that
    // same blank again.
    const std::size_t blank = text.find(' ', end == 0 ? 0 : end + 1);
    end = blank == text.npos ? text.size() : blank;
  }
  return text.substr(0, end);
}

// Whether the log lines opened (always 1 to `lastQuestion`) are the first nouns of `nouns`.
bool FollowsList(const ScoresFileRecord& record, int lastQuestion, const NounList& nouns) {
  // A log longer than the list cannot be its beginning; the test also keeps the index below inside
  // `nouns`.
  if (lastQuestion > static_cast<int>(nouns.size())) return false;
  for (int number = 1; number <= lastQuestion; ++number) {
    // Log lines are numbered from 1, the nouns of a list from 0.
    if (!IsNounOf(nouns[static_cast<std::size_t>(number - 1)], record.lines[number].nounText)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Compares without building the joined string. The length test has to come first: it makes the
// index of the blank valid and leaves the sentence no place but right after that blank. For a
// singular of 3 characters and a sentence of 12, only a text of 16 can match.
bool IsNounOf(const NounRecord& noun, std::string_view nounText) {
  return nounText.size() == noun.singular.size() + 1 + noun.sentence.size() &&
         nounText.starts_with(noun.singular) && nounText[noun.singular.size()] == ' ' &&
         nounText.ends_with(noun.sentence);
}

std::string_view StepName(Step step) {
  switch (step) {
    case Step::kSpelling:
      return "spelling";
    case Step::kPronunciation:
      return "pronunciation";
    case Step::kSentence:
      break;
  }
  return "sentence";
}

// Any step other than spelling gets the pronunciation labels, so a call for the sentence step
// would give labels that mean nothing there.
std::string_view CodeLabel(Step step, int code) {
  return CategoryLabel(step == Step::kSpelling ? CodeSet::kSpelling : CodeSet::kPronunciation,
                       code);
}

// Tries the known lists in their order, then the right answer, then the first word; `known` comes
// back false only from that last resort, which tells the caller that a later right answer may
// still improve the result.
std::string SingularOf(const std::vector<KnownNounList>& lists, int number,
                       std::string_view nounText, std::string_view rightAnswer, bool& known) {
  known = true;
  for (const KnownNounList& list : lists) {
    if (number >= 1 && number <= static_cast<int>(list.nouns.size())) {
      const NounRecord& noun = list.nouns[static_cast<std::size_t>(number - 1)];
      if (IsNounOf(noun, nounText)) return noun.singular;
    }
  }
  if (!rightAnswer.empty()) {
    // The blank after the match matters: the answer "cat" begins "cattle" too, but is not that
    // noun's singular.
    if (nounText.size() > rightAnswer.size() && nounText.starts_with(rightAnswer) &&
        nounText[rightAnswer.size()] == ' ') {
      return std::string(rightAnswer);
    }
    // Blanks plus one is the number of words. A right answer "men of war" has three, so "man of
    // war" is cut from the front of the noun text.
    const auto words =
        static_cast<std::size_t>(std::count(rightAnswer.begin(), rightAnswer.end(), ' ')) + 1;
    return std::string(FirstWords(nounText, words));
  }
  known = false;
  return std::string(FirstWords(nounText, 1));
}

// The built-in list goes in first and so has index 0. RunRow::list holds indexes into lists_,
// which stay good because nothing changes lists_ after this.
ClassReport::ClassReport(std::vector<KnownNounList> lists) {
  lists_.push_back({"built-in", BuiltInNounList()});
  for (KnownNounList& list : lists) lists_.push_back(std::move(list));
}

// Keys are compared as plain text, so each part has a fixed width and the year leads. 03-09-2024
// at 10:20:30 begins the key as 2024030910:20:30. The date must have its full form, since substr
// throws when it starts beyond the end.
std::string RunRow::savedKey() const {
  // MM-DD-YYYY HH:MM:SS as YYYYMMDD HH:MM:SS, then the backup's number, ten digits wide; the
  // file a save wrote last comes after all of them.
  std::string key = date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2) + time;
  const std::size_t marker = file.rfind(".~");
  if (marker == std::string::npos || !file.ends_with('~') || !IsScoresFileName(file)) {
    return key + "~";
  }
  // Drops the two characters of the marker and the closing tilde: a name ending in ".~12~" gives
  // "12".
  const std::string number = file.substr(marker + 2, file.size() - marker - 3);
  // Without the zeros "10" would sort before "2" as text. The "~" given to an unnumbered file is
  // greater than any digit, which puts it last.
  return key + std::string(number.size() < 10 ? 10 - number.size() : 0, '0') + number;
}

// Finds the tally by number and full text, or makes it. The reference points into nouns_ and holds
// only until the next tally is added, so add() uses it up before it moves to another line.
// `number` must be within 0 to kNounSlots.
NounTally& ClassReport::tallyOf(int number, std::string_view nounText) {
  for (const std::size_t index : tallies_[number]) {
    if (nouns_[index].nounText == nounText) return nouns_[index];
  }
  // The index is noted before the tally is appended, while the size of nouns_ is still the new
  // tally's index.
  tallies_[number].push_back(nouns_.size());
  NounTally& tally = nouns_.emplace_back();
  tally.number = number;
  tally.nounText = nounText;
  // No right answer is passed here, so a noun of no known list gets its first word for now and
  // stays marked as not known.
  tally.singular = SingularOf(lists_, number, nounText, {}, tally.singularKnown);
  return tally;
}

// Needs run.lastQuestion already set. Take a list of 50 nouns and a second made of its first 10: a
// log that finishes 10 is first put down as stopped on the 50, then moved to the second as
// finished. One that stops at 7 stays with the first.
void ClassReport::placeOnList(const ScoresFileRecord& record, RunRow& run) const {
  run.list = -1;
  // A run that asked no noun follows every list alike: stopped, on none of them in particular.
  run.end = run.lastQuestion == 0 ? RunEnd::kStopped : RunEnd::kUnknownList;
  if (run.lastQuestion == 0) return;
  for (std::size_t index = 0; index < lists_.size(); ++index) {
    const NounList& nouns = lists_[index].nouns;
    if (!FollowsList(record, run.lastQuestion, nouns)) continue;
    // A whole lesson: every noun of the list asked, the last one answered right. A log that
    // begins two lists is taken as the one it finishes, else as the first.
    const bool whole = run.lastQuestion == static_cast<int>(nouns.size()) &&
                       record.lines[run.lastQuestion].finished();
    if (whole || run.list < 0) {
      run.list = static_cast<int>(index);
      run.end = whole ? RunEnd::kFinished : RunEnd::kStopped;
    }
    if (whole) return;
  }
}

// The row is appended first and filled in place while the log lines are folded into the tallies.
// The list is looked for last, because it depends on the last question the loop finds. A run
// without a login still gets its row and its place on a list.
void ClassReport::add(const std::string& file, const ScoresFileRecord& record) {
  RunRow& run = runs_.emplace_back();
  run.file = file;
  run.hasLogin = record.hasStudent;
  run.loginName = record.loginName;
  run.classSection = record.classSection;
  run.date = record.date;
  run.time = record.time;
  run.score = record.score;
  for (int number = 1; number <= kNounSlots; ++number) {
    const LogLineMarks& line = record.lines[number];
    if (!line.opened) continue;
    // The slots are visited upwards, so the last one written is the highest opened.
    run.lastQuestion = number;
    // A run of no student counts in no noun's numbers (the drill writes none before a login).
    if (!run.hasLogin) continue;
    NounTally& tally = tallyOf(number, line.nounText);
    // An earlier run may have left only a guess at the singular; the first right answer to the
    // sentence settles it, and from then on it is left alone.
    if (!tally.singularKnown && line.sentence.right) {
      tally.singular =
          SingularOf(lists_, number, line.nounText, line.sentence.rightAnswer, tally.singularKnown);
    }
    ++tally.runsReached;
    if (line.finished()) ++tally.runsFinished;

    // Spelling and pronunciation stand here in the order of their Step values, so `step` indexes
    // this array and the tallies alike.
    const std::array<const ChoiceStepMarks*, kChoiceSteps> choiceSteps{&line.spelling,
                                                                       &line.pronunciation};
    for (int step = 0; step < kChoiceSteps; ++step) {
      const ChoiceStepMarks& marks = *choiceSteps[step];
      run.wrongTries[step] += marks.wrongTries;
      tally.wrongTries[step] += marks.wrongTries;
      // A step counts as tried after a wrong try or a right one; a rightCode of 0 means that no
      // right choice was made.
      if (marks.wrongTries > 0 || marks.rightCode != 0) {
        ++run.tried[step];
        ++tally.tried[step];
      }
      if (marks.rightCode == 0) continue;
      ++tally.answered[step];
      if (marks.firstTryRight) {
        ++run.firstTryRight[step];
        ++tally.firstTryRight[step];
      }
      ChoiceTable& table = choices_[step];
      // The right choice goes on the diagonal and the wrong ones along the same row. Category 2
      // reached after choosing 1, 1 and 3 adds one to [2][2], two to [2][1] and one to [2][3].
      ++table[marks.rightCode][marks.rightCode];
      for (int code = 1; code <= kCategoryCodes; ++code) {
        table[marks.rightCode][code] += marks.wrongCodes[code];
      }
    }
    constexpr int sentence = static_cast<int>(Step::kSentence);
    run.wrongTries[sentence] += line.sentence.wrongTries;
    tally.wrongTries[sentence] += line.sentence.wrongTries;
    if (line.sentence.wrongTries > 0 || line.sentence.right) {
      ++run.tried[sentence];
      ++tally.tried[sentence];
    }
    if (line.sentence.right) {
      ++tally.answered[sentence];
      if (line.sentence.firstTryRight) {
        ++run.firstTryRight[sentence];
        ++tally.firstTryRight[sentence];
      }
    }
  }
  placeOnList(record, run);
}

std::vector<RunRow> ClassReport::runs() const {
  std::vector<RunRow> sorted = runs_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const RunRow& a, const RunRow& b) { return a.file < b.file; });
  return sorted;
}

// Starts from the order by file, which the stable sort keeps among runs with equal keys.
std::vector<RunRow> ClassReport::runsBySaved() const {
  std::vector<RunRow> sorted = runs();
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const RunRow& a, const RunRow& b) { return a.savedKey() < b.savedKey(); });
  return sorted;
}

// nouns_ is in the order of first meeting, and the stable sort keeps that order among nouns that
// share a number.
std::vector<NounTally> ClassReport::nouns() const {
  std::vector<NounTally> sorted = nouns_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const NounTally& a, const NounTally& b) { return a.number < b.number; });
  return sorted;
}

// The map's key, login name then class section, gives the result its order without a sort.
std::vector<StudentSummary> ClassReport::students() const {
  std::map<std::pair<std::string, std::string>, StudentSummary> byStudent;
  for (const RunRow& run : runs()) {
    if (!run.hasLogin) continue;  // stopped before anyone signed in
    auto [entry, isNew] =
        byStudent.try_emplace({run.loginName, run.classSection}, StudentSummary{});
    StudentSummary& student = entry->second;
    const std::string key = run.savedKey();
    if (isNew) {
      student.loginName = run.loginName;
      student.classSection = run.classSection;
      // Starts from a real score, because a zero would beat a student whose scores are all
      // negative.
      student.bestScore = run.score;
    }
    ++student.runs;
    student.bestScore = std::max(student.bestScore, run.score);
    // With equal keys the later run in file order counts as the latest.
    if (isNew || key >= student.latestKey) {
      student.latestKey = key;
      student.latestScore = run.score;
    }
  }
  std::vector<StudentSummary> students;
  for (auto& [name, student] : byStudent) students.push_back(std::move(student));
  return students;
}

int ClassReport::runsWithLogin() const {
  return static_cast<int>(
      std::count_if(runs_.begin(), runs_.end(), [](const RunRow& run) { return run.hasLogin; }));
}

double ClassReport::meanScore() const {
  double sum = 0;
  int count = 0;
  for (const RunRow& run : runs_) {
    if (!run.hasLogin) continue;
    sum += static_cast<double>(run.score);
    ++count;
  }
  return count == 0 ? 0 : sum / count;
}

// Scores 10, 20, 30 and 40 give 25, the mean of the middle two; of five scores the one at index 2
// is taken. With no signed-in run the result is 0.
double ClassReport::medianScore() const {
  std::vector<long> scores;
  for (const RunRow& run : runs_) {
    if (run.hasLogin) scores.push_back(run.score);
  }
  if (scores.empty()) return 0;
  std::sort(scores.begin(), scores.end());
  const std::size_t middle = scores.size() / 2;
  if (scores.size() % 2 == 1) return static_cast<double>(scores[middle]);
  return (static_cast<double>(scores[middle - 1]) + static_cast<double>(scores[middle])) / 2;
}

}  // namespace lexomar
