// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/scores_file_reader.h"

#include <algorithm>

namespace lexomar {

namespace {

// The blanks that pad the date and the time to their zones.
constexpr std::size_t kDateZoneBlanks = kTimeColumn - kDateColumn - kDateLength;
constexpr std::size_t kTimeZoneBlanks = kNamesColumn - kTimeColumn - kTimeLength;
// More digits than a score of the drill can have would overflow the count.
constexpr std::size_t kScoreMaxDigits = 9;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllBlanks(std::string_view text) {
  return text.find_first_not_of(' ') == text.npos;
}

// The number of two digits at `at`, or -1.
int TwoDigits(std::string_view text, std::size_t at) {
  if (!IsDigit(text[at]) || !IsDigit(text[at + 1])) return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Reads positions 0 to 9 without a bounds check, so the caller must pass ten characters;
// ReadSummaryLine's length test sees to that.
bool IsDate(std::string_view date) {
  if (date[2] != '-' || date[5] != '-') return false;
  for (std::size_t at : {6, 7, 8, 9}) {
    if (!IsDigit(date[at])) return false;
  }
  const int month = TwoDigits(date, 0);
  const int day = TwoDigits(date, 3);
  // A pair that is not two digits came back as -1 and falls out here, before month - 1 is used as
  // an index.
  if (month < 1 || month > 12 || day < 1) return false;
  int year = 0;
  for (std::size_t at : {6, 7, 8, 9}) year = year * 10 + (date[at] - '0');
  const bool leapYear = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 02-29-2024 passes, as 28 + 1 gives 29 days; 02-29-2100 does not, as 2100 divides by 100 but
  // not by 400.
  return day <= kDaysIn[month - 1] + (month == 2 && leapYear ? 1 : 0);
}

// Needs eight characters, as cut by the caller. The lower bounds of 0 are what reject the -1 of a
// pair that is not digits.
bool IsTime(std::string_view time) {
  if (time[2] != ':' || time[5] != ':') return false;
  const int hours = TwoDigits(time, 0);
  const int minutes = TwoDigits(time, 3);
  const int seconds = TwoDigits(time, 6);
  return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59 && seconds >= 0 &&
         seconds <= 59;
}

// Number text of a whole number: the sign place, then 1 to kScoreMaxDigits digits, as the drill
// writes it: no leading zero, no "-0".
std::optional<long> WholeNumberText(std::string_view text) {
  // Nine digits keep the value at 999999999 at most, which fits even a 32-bit long. " 12" gives 12
  // and "-5" gives -5, while "12", " 07" and "-0" give nothing.
  if (text.size() < 2 || text.size() > kScoreMaxDigits + 1) return std::nullopt;
  if (text[0] != ' ' && text[0] != '-') return std::nullopt;
  if (text[1] == '0' && (text.size() > 2 || text[0] == '-')) return std::nullopt;
  long value = 0;
  for (const char c : text.substr(1)) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return text[0] == '-' ? -value : value;
}

// Takes the first three fields from fixed columns, then finds the last overall score from the
// line's end and uses the login name there to split the names field. Fields stored before a failed
// check stay in the record, so it counts only when nothing is returned.
std::optional<std::string> ReadSummaryLine(std::string_view line, ScoresFileRecord& record) {
  // At least 42 + 14 + 40 = 96 characters, which keeps the fixed-column cuts below inside the
  // line.
  if (line.size() < kNamesColumn + kScoresZoneWidth + kOverallScoresBlanks) {
    return "the summary line is too short for its zones";
  }
  const std::string_view nameZone = line.substr(0, kDateColumn);
  const std::size_t nameEnd = nameZone.find_last_not_of(' ') + 1;  // 0 when all blanks
  record.fileName = nameZone.substr(0, nameEnd);
  // A name that fills all 14 columns is refused, since its padding would have pushed the date one
  // zone on.
  if (nameEnd == kDateColumn || !record.fileName.ends_with(kScoresFileExtension)) {
    return "the file name in the summary line does not end in .VK1 before column 14";
  }
  record.date = line.substr(kDateColumn, kDateLength);
  if (!IsDate(record.date) || !AllBlanks(line.substr(kDateColumn + kDateLength, kDateZoneBlanks))) {
    return "the date at column 14 is not MM-DD-YYYY followed by its zone";
  }
  record.time = line.substr(kTimeColumn, kTimeLength);
  if (!IsTime(record.time) || !AllBlanks(line.substr(kTimeColumn + kTimeLength, kTimeZoneBlanks))) {
    return "the time at column 28 is not HH:MM:SS followed by its zone";
  }

  const std::size_t overall = line.rfind(kOverallScoresFor);
  if (overall == line.npos) {
    // No student signed in: an empty field and its whole zone, then the blanks alone.
    if (line.size() != kNamesColumn + kScoresZoneWidth + kOverallScoresBlanks ||
        !AllBlanks(line.substr(kNamesColumn))) {
      return "the summary line has neither overall scores nor the blanks of an empty roster";
    }
    record.hasStudent = false;
    return std::nullopt;
  }
  // Steps back over the 40 blanks to where the field starts; std::min stops the unsigned
  // subtraction from wrapping. For KOLPEN.0 in OPB the phrase is at 96, so the field starts at 56,
  // a multiple of 14.
  const std::size_t fieldFive = overall - std::min(overall, kOverallScoresBlanks);
  if (fieldFive < kNamesColumn + 1 || fieldFive % kScoresZoneWidth != 0 ||
      !AllBlanks(line.substr(fieldFive, kOverallScoresBlanks))) {
    return "the overall scores do not begin on a zone after the names";
  }
  const std::string_view scores = line.substr(overall + kOverallScoresFor.size());
  // Searching from the end keeps a login name that itself contains ": " whole, as the score is
  // what follows the last one.
  const std::size_t colon = scores.rfind(kOverallScoreAfterName);
  if (colon == scores.npos) return "the overall scores have no \": \" before the score";
  const auto score = WholeNumberText(scores.substr(colon + kOverallScoreAfterName.size()));
  if (!score) return "the overall score is not a whole number";
  record.hasStudent = true;
  record.loginName = scores.substr(0, colon);
  record.score = *score;

  // The names and sections: the login name and the class section with nothing between, then
  // the zone's 1 to 14 blanks.
  const std::string_view names = line.substr(kNamesColumn, fieldFive - kNamesColumn);
  if (!names.starts_with(record.loginName)) {
    return "the names at column 42 do not begin with the login name of the overall scores";
  }
  // A login name may end in blanks, which the trim would cut away; the larger value keeps the
  // section's length from going below zero and wrapping. For KOLPEN.0 in OPB the name is 8 long,
  // the text ends at 11, the section is OPB and 3 blanks pad it to 14.
  const std::size_t namesEnd = std::max(record.loginName.size(), names.find_last_not_of(' ') + 1);
  const std::size_t padding = names.size() - namesEnd;
  if (padding < 1 || padding > kScoresZoneWidth)
    return "the names at column 42 are out of their zone";
  record.classSection = names.substr(record.loginName.size(), namesEnd - record.loginName.size());
  return std::nullopt;
}

// The code's number text and the blank after it at `at`: the code 1 to 4, or 0.
int ChoiceCode(std::string_view line, std::size_t at) {
  if (at + 3 > line.size() || line[at] != ' ' || line[at + 2] != ' ') return 0;
  const char digit = line[at + 1];
  return digit >= '1' && digit <= '4' ? digit - '0' : 0;
}

bool IsChoiceMark(std::string_view line, std::size_t at) {
  // A nonzero code also proves that at + 3 is within the line, so the cut after it cannot throw.
  if (ChoiceCode(line, at) == 0) return false;
  const std::string_view mark = line.substr(at + 3, kRightChoiceMark.size());
  return mark == kRightChoiceMark || mark == kWrongChoiceMark;
}

// Reads the marks of one category step from `at` on. Returns false when they do not parse.
bool ReadChoiceStep(std::string_view line, std::size_t& at, ChoiceStepMarks& step,
                    std::string& why) {
  while (at < line.size()) {
    const int code = ChoiceCode(line, at);
    if (code == 0) {
      why = "a choice mark at column " + std::to_string(at) + " is not a code 1 to 4";
      return false;
    }
    at += 3;
    if (at == line.size()) return true;  // chosen, not yet marked
    const std::string_view mark = line.substr(at, kRightChoiceMark.size());
    if (mark == kWrongChoiceMark) {
      ++step.wrongTries;
      ++step.wrongCodes[code];
    } else if (mark == kRightChoiceMark) {
      step.rightCode = code;
      step.firstTryRight = step.wrongTries == 0;
    } else {
      why = "the choice of code " + std::to_string(code) + " at column " + std::to_string(at) +
            " is marked neither RIGHT// nor WRONG//";
      return false;
    }
    at += mark.size();
    if (step.rightCode != 0) {
      if (step.wrongCodes[code] > 0) {
        why = "code " + std::to_string(code) + " is marked both WRONG// and RIGHT//";
        return false;
      }
      // Here `at` stands just past RIGHT//, where the next step begins. For " 2 WRONG// 1 RIGHT//"
      // the step holds one wrong try, wrongCodes[2] = 1 and rightCode 1, and is not right at the
      // first try.
      return true;
    }
  }
  return true;
}

bool ReadAnswers(std::string_view typed, AnswerStepMarks& step, std::string& why) {
  const std::string right = " " + std::string(kRightAnswerMark);
  const std::string wrong = " " + std::string(kWrongAnswerMark);
  // The final mark is taken off first, so that the loop leaves the right answer alone in `typed`.
  // "boks WRONGbooks RIGHT" gives one wrong try and "books" as the right answer.
  step.right = typed.ends_with(right);
  if (step.right) typed.remove_suffix(right.size());
  for (std::size_t mark; (mark = typed.find(wrong)) != typed.npos;) {
    ++step.wrongTries;
    typed.remove_prefix(mark + wrong.size());
  }
  if (step.right) {
    step.rightAnswer = typed;
    step.firstTryRight = step.wrongTries == 0;
    return true;
  }
  // An answer typed and not yet marked keeps the blank that follows every answer.
  if (!typed.empty() && !typed.ends_with(' ')) {
    why = "the typed text after the last mark has no blank after it";
    return false;
  }
  return true;
}

}  // namespace

std::optional<LogLineMarks> ReadLogLine(std::string_view line, int number, std::string& why) {
  LogLineMarks marks;
  // An empty line is a noun not yet opened: a valid result with `opened` false, not a fault.
  if (line.empty()) return marks;
  const std::string opening =
      (number < 0 ? "-" : " ") + std::to_string(number) + std::string(kOpeningNumberEnd);
  if (!line.starts_with(opening)) {
    why = "the log line does not begin with \"" + opening + "\"";
    return std::nullopt;
  }
  marks.opened = true;
  // The first choice mark right after a blank: the opening's last blank.
  std::size_t at = opening.size();
  while (at < line.size() && !(line[at - 1] == ' ' && IsChoiceMark(line, at))) ++at;
  if (at == line.size()) {
    // No mark yet; maybe a spelling choice made and not yet marked.
    const std::size_t n = line.size();
    // The length test comes first, so that n - 3 and n - 4 stay after the opening and cannot wrap.
    const bool pending =
        n >= opening.size() + 4 && ChoiceCode(line, n - 3) != 0 && line[n - 4] == ' ';
    at = pending ? n - 3 : n;
  }
  // Refuses a mark directly after the opening, where the length at - 1 - opening.size() below
  // would wrap.
  if (at == opening.size() || line[at - 1] != ' ') {
    why = "the opening of the log line does not end in a blank";
    return std::nullopt;
  }
  marks.nounText = line.substr(opening.size(), at - 1 - opening.size());
  if (!ReadChoiceStep(line, at, marks.spelling, why)) return std::nullopt;
  // Without a right mark the step has used up the whole line, so the later steps keep their
  // defaults.
  if (marks.spelling.rightCode == 0) return marks;
  if (!ReadChoiceStep(line, at, marks.pronunciation, why)) return std::nullopt;
  if (marks.pronunciation.rightCode == 0) return marks;
  if (!ReadAnswers(line.substr(at), marks.sentence, why)) return std::nullopt;
  return marks;
}

std::optional<ScoresFileFault> ReadScoresFile(std::string_view text, ScoresFileRecord& record) {
  record = ScoresFileRecord{};
  if (text.size() > kScoresFileMaxBytes) {
    return ScoresFileFault{0, "larger than 1 MiB, not a scores file"};
  }
  std::size_t start = 0;
  int lineNumber = 0;
  std::string why;
  while (start < text.size()) {
    ++lineNumber;
    const std::size_t end = text.find('\n', start);
    // The end == start test must come before text[end - 1]: for a file that opens with a bare LF
    // that index would wrap.
    if (end == text.npos || end == start || text[end - 1] != '\r') {
      return ScoresFileFault{lineNumber, "the line does not end in CR LF"};
    }
    // Tested before the line is stored, because `number` may be at most kNounSlots to stay inside
    // record.lines.
    if (lineNumber > kScoresFileLines) {
      return ScoresFileFault{lineNumber,
                             "more than " + std::to_string(kScoresFileLines) + " lines"};
    }
    const std::string_view line = text.substr(start, end - 1 - start);
    if (lineNumber == 1) {
      if (auto fault = ReadSummaryLine(line, record)) return ScoresFileFault{1, *fault};
    } else {
      const int number = lineNumber - 1;
      auto marks = ReadLogLine(line, number, why);
      if (!marks) return ScoresFileFault{lineNumber, why};
      record.lines[number] = *marks;
    }
    start = end + 1;
  }
  if (lineNumber < kScoresFileLines) {
    return ScoresFileFault{lineNumber + 1, "the file ends after " + std::to_string(lineNumber) +
                                               " lines, not " + std::to_string(kScoresFileLines)};
  }
  return std::nullopt;
}

}  // namespace lexomar
