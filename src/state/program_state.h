// SPDX-License-Identifier: GPL-3.0-or-later
// Everything one run of the drill knows. A start and a restart begin from a fresh value of it:
// every number 0, every text and table empty.
#pragma once

#include <string>

#include "data/noun_table.h"
#include "state/question_log.h"
#include "state/student_roster.h"

namespace lexomar {

// The texts set once at start that later screens print.
struct FixedTexts {
  std::string spellingChoiceRow;       // the spelling labels under the marker's four places
  std::string pronunciationChoiceRow;  // the pronunciation labels likewise
  std::string labelEraser;             // printed over a rising label to erase it
  std::string overallScoresLine;       // where the report's overall scores text starts
};

struct ProgramState {
  NounTable nounTable;
  StudentRoster roster;
  QuestionLog questionLog;
  int questionNumber = 0;  // the noun being asked; 0 until the question loop starts
  int speedCount = 0;      // counts of the marker's rest and the label's climb
  FixedTexts fixedTexts;
};

}  // namespace lexomar
