#include "console/number_format.h"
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
    Student& student = state.roster.current();
    PrintStudentName(console, student);
    PrintScore(console, student);
    console.locate(10, 15);
    console.printLine(noun.plural);
    PrintWordNumber(console, questionNumber);
    console.locate(20, 1);
    console.printLine(state.fixedTexts.pronunciationChoiceRow);
    PrintPrompt(console);
    console.draw("C1");
    console.draw("BR60 BU35");
    console.draw("L130 D20 R130 U20");
    console.draw("C0 M -270,-55");
    console.draw("C2 R350");
    // The background-coloured line crossed the prompt rows: they are printed again.
    PrintWordNumber(console, questionNumber);
    PrintPrompt(console);
    // No drain: a key typed while the spelling label rose is taken at once and chooses "S".
    const CategoryChoice choice = ChooseCategory(console, state.speedCount);

    state.questionLog.append(questionNumber, NumberText(static_cast<float>(choice.code)) + " ");
    if (choice.code == noun.pronunciation) {
      RaiseLabel(console, state, CodeSet::kPronunciation, choice.code, choice.columnOffset);
      student.score += 1;
      state.questionLog.append(questionNumber, "RIGHT//");
      console.clear();
      console.locate(5, 10);
      console.printLine("CORRECT");
      Pause(console, 5000);
      return;
    }
    FlashWrong(console, 3);
    console.printLine("\a");
    student.score -= 1;
    state.questionLog.append(questionNumber, "WRONG//");
    PassTurn(state.roster);
  }
}

}  // namespace lexomar
