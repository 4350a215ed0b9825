// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a scores file back: the summary line out of its zones, and each log line split into
// its opening and the marks of the three steps. The reader takes a run's doings from the log
// alone, so files made with any noun list read alike.
//
// How a log line is split:
// - The opening is the number text of the line's noun, ". ", the singular, a blank, the sentence
//   and a blank. The marks begin at the first choice mark that follows a blank: a blank, a code
//   1 to 4, a blank and "RIGHT//" or "WRONG//". A line that ends in a blank, a code and a blank
//   after its opening (two blanks before the code) holds a choice made but not yet marked.
// - Spelling marks come first; the one marked "RIGHT//" ends them, and the pronunciation marks
//   follow in the same form; the pronunciation's "RIGHT//" ends them. A code marked "WRONG//"
//   that the same step marks "RIGHT//" does not parse.
// - All that follows is the typed answers, each the answer as typed, a blank and "WRONG" or
//   "RIGHT". Only a "RIGHT" that ends the line marks an answer right; the right answer is the text
//   between the last " WRONG" before it and that final " RIGHT". Every other " WRONG" ends a wrong
//   answer, so a typed answer that itself holds " WRONG" counts as one wrong try more than it was.
//   What is left after the last mark, when it ends in a blank, is an answer typed but not yet
//   marked, which counts neither way.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/noun_table.h"
#include "scores/scores_format.h"

namespace lexomar {

// A spelling or pronunciation step as its marks show it.
struct ChoiceStepMarks {
  int wrongTries = 0;
  std::array<int, 5> wrongCodes{};  // how often each code 1 to 4 was marked wrong
  int rightCode = 0;                // the code marked right; 0 while none is
  bool firstTryRight = false;
};

// The sentence step as its marks show it. `rightAnswer` points into the file's text.
struct AnswerStepMarks {
  int wrongTries = 0;
  bool right = false;
  std::string_view rightAnswer;
  bool firstTryRight = false;
};

struct LogLineMarks {
  bool opened = false;
  // The singular, a blank and the sentence, as the opening holds them; points into the text.
  std::string_view nounText;
  ChoiceStepMarks spelling;
  ChoiceStepMarks pronunciation;
  AnswerStepMarks sentence;

  bool finished() const { return sentence.right; }
};

struct ScoresFileRecord {
  // Each text points into the file's text, one byte a character as the drill wrote it.
  std::string_view fileName;
  std::string_view date;  // MM-DD-YYYY
  std::string_view time;  // HH:MM:SS
  bool hasStudent = false;
  std::string_view loginName;
  std::string_view classSection;
  long score = 0;
  std::array<LogLineMarks, kNounSlots + 1> lines{};  // by noun number; slot 0 is unused
};

struct ScoresFileFault {
  int lineNumber = 0;  // 0 for a fault of the whole file
  std::string what;
};

// Reads `text` into `record`, whose texts then point into `text`. Gives back what is wrong with
// the first line that is not as the drill writes it, or nothing for a whole scores file.
std::optional<ScoresFileFault> ReadScoresFile(std::string_view text, ScoresFileRecord& record);

// Splits one log line of noun `number`: nothing when its marks do not parse, with `why` set.
std::optional<LogLineMarks> ReadLogLine(std::string_view line, int number, std::string& why);

}  // namespace lexomar
