// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/class_report.h"

#include <algorithm>
#include <tuple>

#include "lesson/choice_routines.h"
#include "report/scores_paths.h"

namespace lexomar {

namespace {

const NounTable& BuiltInNouns() {
  static const NounTable table = [] {
    NounTable loaded;
    LoadNounTable(loaded);
    return loaded;
  }();
  return table;
}

bool IsBuiltInNoun(int number, std::string_view nounText) {
  const NounRecord& noun = BuiltInNouns()[number];
  return noun.singular != kEndMarker &&
         nounText.size() == noun.singular.size() + 1 + noun.sentence.size() &&
         nounText.starts_with(noun.singular) && nounText[noun.singular.size()] == ' ' &&
         nounText.ends_with(noun.sentence);
}

// The first `words` blank-separated words of `text`.
std::string_view FirstWords(std::string_view text, std::size_t words) {
  std::size_t end = 0;
  for (std::size_t word = 0; word < words && end < text.size(); ++word) {
    const std::size_t blank = text.find(' ', end == 0 ? 0 : end + 1);
    end = blank == text.npos ? text.size() : blank;
  }
  return text.substr(0, end);
}

// A run finished its list when its last line is answered right and that line is the end of the
// list: the last slot, or the last noun of the built-in list. For another list the end of the
// log is taken as the end of the list.
bool FinishedTheList(const ScoresFileRecord& record, int lastQuestion) {
  if (lastQuestion == 0 || !record.lines[lastQuestion].finished()) return false;
  if (lastQuestion == kNounSlots) return true;
  if (!IsBuiltInNoun(lastQuestion, record.lines[lastQuestion].nounText)) return true;
  return BuiltInNouns()[lastQuestion + 1].singular == kEndMarker;
}

}  // namespace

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

std::string_view CodeLabel(Step step, int code) {
  return CategoryLabel(step == Step::kSpelling ? CodeSet::kSpelling : CodeSet::kPronunciation,
                       code);
}

std::string SingularOf(int number, std::string_view nounText, std::string_view rightAnswer,
                       bool& known) {
  known = true;
  if (IsBuiltInNoun(number, nounText)) return BuiltInNouns()[number].singular;
  if (!rightAnswer.empty()) {
    if (nounText.size() > rightAnswer.size() && nounText.starts_with(rightAnswer) &&
        nounText[rightAnswer.size()] == ' ') {
      return std::string(rightAnswer);
    }
    const auto words =
        static_cast<std::size_t>(std::count(rightAnswer.begin(), rightAnswer.end(), ' ')) + 1;
    return std::string(FirstWords(nounText, words));
  }
  known = false;
  return std::string(FirstWords(nounText, 1));
}

std::string RunRow::savedKey() const {
  // MM-DD-YYYY HH:MM:SS as YYYYMMDD HH:MM:SS, then the backup's number, ten digits wide; the
  // file a save wrote last comes after all of them.
  std::string key = date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2) + time;
  const std::size_t marker = file.rfind(".~");
  if (marker == std::string::npos || !file.ends_with('~') || !IsScoresFileName(file)) {
    return key + "~";
  }
  const std::string number = file.substr(marker + 2, file.size() - marker - 3);
  return key + std::string(number.size() < 10 ? 10 - number.size() : 0, '0') + number;
}

NounTally& ClassReport::tallyOf(int number, std::string_view nounText) {
  for (const std::size_t index : tallies_[number]) {
    if (nouns_[index].nounText == nounText) return nouns_[index];
  }
  tallies_[number].push_back(nouns_.size());
  NounTally& tally = nouns_.emplace_back();
  tally.number = number;
  tally.nounText = nounText;
  tally.singular = SingularOf(number, nounText, {}, tally.singularKnown);
  return tally;
}

void ClassReport::add(const std::string& file, const ScoresFileRecord& record) {
  RunRow& run = runs_.emplace_back();
  run.file = file;
  run.loginName = record.loginName;
  run.classSection = record.classSection;
  run.date = record.date;
  run.time = record.time;
  run.score = record.score;
  for (int number = 1; number <= kNounSlots; ++number) {
    const LogLineMarks& line = record.lines[number];
    if (!line.opened) continue;
    run.lastQuestion = number;
    NounTally& tally = tallyOf(number, line.nounText);
    if (!tally.singularKnown && line.sentence.right) {
      tally.singular =
          SingularOf(number, line.nounText, line.sentence.rightAnswer, tally.singularKnown);
    }
    ++tally.runsReached;
    if (line.finished()) ++tally.runsFinished;

    const std::array<const ChoiceStepMarks*, kChoiceSteps> choiceSteps{&line.spelling,
                                                                       &line.pronunciation};
    for (int step = 0; step < kChoiceSteps; ++step) {
      const ChoiceStepMarks& marks = *choiceSteps[step];
      run.wrongTries[step] += marks.wrongTries;
      tally.wrongTries[step] += marks.wrongTries;
      if (marks.rightCode == 0) continue;
      ++run.answered[step];
      if (marks.firstTryRight) {
        ++run.firstTryRight[step];
        ++tally.firstTryRight[step];
      }
      ChoiceTable& table = choices_[step];
      ++table[marks.rightCode][marks.rightCode];
      for (int code = 1; code <= kCategoryCodes; ++code) {
        table[marks.rightCode][code] += marks.wrongCodes[code];
      }
    }
    constexpr int sentence = static_cast<int>(Step::kSentence);
    run.wrongTries[sentence] += line.sentence.wrongTries;
    tally.wrongTries[sentence] += line.sentence.wrongTries;
    if (line.sentence.right) {
      ++run.answered[sentence];
      if (line.sentence.firstTryRight) {
        ++run.firstTryRight[sentence];
        ++tally.firstTryRight[sentence];
      }
    }
  }
  run.finished = FinishedTheList(record, run.lastQuestion);
}

std::vector<RunRow> ClassReport::runs() const {
  std::vector<RunRow> sorted = runs_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const RunRow& a, const RunRow& b) { return a.file < b.file; });
  return sorted;
}

std::vector<NounTally> ClassReport::nouns() const {
  std::vector<NounTally> sorted = nouns_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const NounTally& a, const NounTally& b) { return a.number < b.number; });
  return sorted;
}

std::vector<StudentSummary> ClassReport::students() const {
  std::map<std::pair<std::string, std::string>, StudentSummary> byStudent;
  for (const RunRow& run : runs()) {
    if (run.loginName.empty()) continue;  // stopped before anyone signed in
    auto [entry, isNew] =
        byStudent.try_emplace({run.loginName, run.classSection}, StudentSummary{});
    StudentSummary& student = entry->second;
    const std::string key = run.savedKey();
    if (isNew) {
      student.loginName = run.loginName;
      student.classSection = run.classSection;
      student.bestScore = run.score;
    }
    ++student.runs;
    student.bestScore = std::max(student.bestScore, run.score);
    if (isNew || key >= student.latestKey) {
      student.latestKey = key;
      student.latestScore = run.score;
    }
  }
  std::vector<StudentSummary> students;
  for (auto& [name, student] : byStudent) students.push_back(std::move(student));
  return students;
}

double ClassReport::meanScore() const {
  if (runs_.empty()) return 0;
  double sum = 0;
  for (const RunRow& run : runs_) sum += static_cast<double>(run.score);
  return sum / static_cast<double>(runs_.size());
}

double ClassReport::medianScore() const {
  if (runs_.empty()) return 0;
  std::vector<long> scores;
  for (const RunRow& run : runs_) scores.push_back(run.score);
  std::sort(scores.begin(), scores.end());
  const std::size_t middle = scores.size() / 2;
  if (scores.size() % 2 == 1) return static_cast<double>(scores[middle]);
  return (static_cast<double>(scores[middle - 1]) + static_cast<double>(scores[middle])) / 2;
}

}  // namespace lexomar
