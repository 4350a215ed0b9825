// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/question_loop.h"

#include "console/number_format.h"
#include "lesson/question_steps.h"
#include "scores/scores_format.h"

namespace lexomar {

// The turn is set to the first student once, not per question. A right spelling or pronunciation
// choice keeps it, so the same student goes on to the next step; wrong choices and a completed
// sentence pass it.
void RunQuestionLoop(Console& console, ProgramState& state) {
  state.roster.currentStudent = 1;
  for (int questionNumber = 1; questionNumber <= kNounSlots; ++questionNumber) {
    // Set before the marker is tested: after five nouns the loop returns with 6 here.
    state.questionNumber = questionNumber;
    const NounRecord& noun = state.nounTable[questionNumber];
    if (noun.singular == kEndMarker) return;  // the stop handler follows, reporting this number
    console.clear();
    state.questionLog.append(questionNumber, NumberText(static_cast<float>(questionNumber)) +
                                                 std::string(kOpeningNumberEnd) + noun.singular +
                                                 " " + noun.sentence + " ");
    RunSpellingStep(console, state);
    RunPronunciationStep(console, state);
    RunSentenceStep(console, state);
  }
}

}  // namespace lexomar
