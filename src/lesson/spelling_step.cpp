#include "app/credits.h"
#include "console/number_format.h"
#include "lesson/choice_routines.h"
#include "lesson/question_header.h"
#include "lesson/question_steps.h"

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
    // The frame around the singular, then a background-coloured line to beyond the left edge and
    // the rule under the header back along pixel row 10.
    console.draw("C1");
    console.draw("BU35 BR70");
    console.draw("L130 D20 R130 U20");
    console.draw("C0 M -270,-55");
    console.draw("C2 R350");
    // The prompts come after the drawing, so the background-coloured line cannot cut them.
    console.locate(5, 1);
    console.printLine("PRESS ANY KEY TO CHOOSE THE RIGHT PLURAL");
    console.locate(6, 11);
    console.printLine("SPELLING/WRITING");
    DrainKeyboard(console);  // keys typed while the screen was built choose nothing
    const CategoryChoice choice = ChooseCategory(console, state.speedCount);

    state.questionLog.append(questionNumber, NumberText(static_cast<float>(choice.code)) + " ");
    if (choice.code == noun.spelling) {
      RaiseLabel(console, state, CodeSet::kSpelling, choice.code, choice.columnOffset);
      student.score += 1;
      state.questionLog.append(questionNumber, "RIGHT//");
      return;
    }
    FlashWrong(console, 3);
    console.printLine("\a");
    student.score -= 1;
    state.questionLog.append(questionNumber, "WRONG//");
    Pause(console, 1000);
    PassTurn(state.roster);
  }
}

}  // namespace lexomar
