// SPDX-License-Identifier: GPL-3.0-or-later
// One text line per noun number, recording every choice and typed answer of its question. A line
// is only ever extended at its end; the scores file writes the lines out as they stand.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/noun_table.h"

namespace lexomar {

// The marks the steps append. A category choice is its code as number text and a blank, then a
// choice mark; a typed answer is the answer as typed and a blank, then an answer mark. The scores
// file holds the lines as they stand, and the class report reads them back by these texts.
inline constexpr std::string_view kRightChoiceMark = "RIGHT//";
inline constexpr std::string_view kWrongChoiceMark = "WRONG//";
inline constexpr std::string_view kRightAnswerMark = "RIGHT";
inline constexpr std::string_view kWrongAnswerMark = "WRONG";
// What stands between the question number's text and the singular in a line's opening.
inline constexpr std::string_view kOpeningNumberEnd = ". ";

struct QuestionLog {
  std::array<std::string, kNounSlots + 1> lines{};  // by noun number; slot 0 is unused

  void append(int questionNumber, std::string_view text) { lines[questionNumber] += text; }
  const std::string& line(int questionNumber) const { return lines[questionNumber]; }
};

}  // namespace lexomar
