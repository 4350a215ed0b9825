// SPDX-License-Identifier: GPL-3.0-or-later
// One text line per noun number, recording every choice and typed answer of its question. A line
// is only ever extended at its end; the scores file writes the lines out as they stand, and the
// marks the steps append are the scores file's (scores/scores_format.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/noun_table.h"

namespace lexomar {

struct QuestionLog {
  std::array<std::string, kNounSlots + 1> lines{};  // by noun number; slot 0 is unused

  void append(int questionNumber, std::string_view text) { lines[questionNumber] += text; }
  const std::string& line(int questionNumber) const { return lines[questionNumber]; }
};

}  // namespace lexomar
