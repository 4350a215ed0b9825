// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/category_step.h"
#include "lesson/choice_routines.h"
#include "lesson/question_header.h"
#include "lesson/question_steps.h"

namespace lexomar {

namespace {
void PrintPrompt(Console& console) {
  console.locate(5, 1);
  console.printLine("PRESS ANY KEY TO CHOOSE THE CORRECT  ");
  console.printLine("        PRONUNCIATION");
}
}  // namespace

void RunPronunciationStep(Console& console, ProgramState& state) {
  const int questionNumber = state.questionNumber;
  const NounRecord& noun = state.nounTable[questionNumber];
  for (;;) {
    console.clear();  // no floor rule here: a negative score stays negative
    const Student& student = state.roster.current();
    PrintStudentName(console, student);
    PrintScore(console, student);
    console.locate(10, 15);
    console.printLine(noun.plural);
    PrintWordNumber(console, questionNumber);
    console.locate(20, 1);
    console.printLine(state.fixedTexts.pronunciationChoiceRow);
    PrintPrompt(console);
    DrawNounFrame(console, "BR60 BU35");  // the frame (90, 65) to (220, 85), the rule to x = 300
    // The background-coloured line crossed the prompt rows: they are printed again.
    PrintWordNumber(console, questionNumber);
    PrintPrompt(console);
    // No drain: a key typed while the spelling label rose is taken at once and chooses "S".
    const CategoryChoice choice = ChooseCategory(console, state.speedCount);
    if (MarkCategoryChoice(console, state, CodeSet::kPronunciation, choice, noun.pronunciation)) {
      console.clear();
      console.locate(5, 10);
      console.printLine("CORRECT");
      Pause(console, 5000);
      return;
    }
    PassTurn(state.roster);
  }
}

}  // namespace lexomar
