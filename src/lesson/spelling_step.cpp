// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/category_step.h"
#include "lesson/choice_routines.h"
#include "lesson/question_header.h"
#include "lesson/question_steps.h"
#include "state/credits.h"

namespace lexomar {

void RunSpellingStep(Console& console, ProgramState& state) {
  const int questionNumber = state.questionNumber;
  const NounRecord& noun = state.nounTable[questionNumber];
  for (;;) {
    console.clear();
    Student& student = state.roster.current();
    // The floor rule: a score below 0 is lifted to 0 each time this screen is built.
    if (student.score < 0) student.score = 0;
    console.locate(21, 1);
    console.print(kSpellingCreditLine);
    PrintWordNumber(console, questionNumber);
    PrintStudentName(console, student);
    PrintScore(console, student);
    console.locate(10, 15);
    console.printLine(noun.singular);
    Pause(console, 1000);
    console.locate(20, 1);
    console.printLine(state.fixedTexts.spellingChoiceRow);
    DrawNounFrame(console, "BU35 BR70");  // the frame (100, 65) to (230, 85), the rule to x = 310
    // The prompts come after the drawing, so the background-coloured line cannot cut them.
    console.locate(5, 1);
    console.printLine("PRESS ANY KEY TO CHOOSE THE RIGHT PLURAL");
    console.locate(6, 11);
    console.printLine("SPELLING/WRITING");
    DrainKeyboard(console);  // keys typed while the screen was built choose nothing
    const CategoryChoice choice = ChooseCategory(console, state.speedCount);
    if (MarkCategoryChoice(console, state, CodeSet::kSpelling, choice, noun.spelling)) return;
    Pause(console, 1000);
    PassTurn(state.roster);
  }
}

}  // namespace lexomar
