// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "console/line_fields.h"
#include "lesson/answer_texts.h"
#include "lesson/choice_routines.h"
#include "lesson/question_header.h"
#include "lesson/question_steps.h"
#include "scores/scores_format.h"
#include "state/score_list.h"

namespace lexomar {

namespace {
// Asks once; returns true for a right answer. Every answer is logged as typed.
bool AskOnce(Console& console, ProgramState& state) {
  const int questionNumber = state.questionNumber;
  const NounRecord& noun = state.nounTable[questionNumber];
  const Student& student = state.roster.current();
  console.clear();
  PrintStudentName(console, student);
  PrintScore(console, student);
  // From the centre, off the left edge unseen, then the rule along pixel row 12.
  console.draw("C0 M -170,-88");
  console.draw("C2 R350");
  PrintWordNumber(console, questionNumber);
  console.locate(5, 15);
  console.printLine(noun.singular);
  console.locate(10, 1);
  console.printLine(noun.sentence);
  console.locate(20, 1);
  console.printLine("WRITE THE CORRECT FORM OF THIS WORD ");
  console.printLine("  AND COMPLETE THE SENTENCE.");
  const std::string answer = TextField(console.lineInput());
  state.questionLog.append(questionNumber, answer + " ");
  return answer == noun.blankWord;
}

void ShowWrongTry(Console& console, ProgramState& state) {
  console.bell();
  state.roster.current().score -= 1;
  state.questionLog.append(state.questionNumber, kWrongAnswerMark);
  FlashWrong(console, 5);
  ShowAnswerHint(console, state);
  Pause(console, 5000);
}

void ShowScoreList(Console& console, const StudentRoster& roster) {
  console.clear();
  console.locate(10, 1);
  PrintScoreList(console, roster);
}

void ShowRightAnswer(Console& console, ProgramState& state) {
  const int questionNumber = state.questionNumber;
  const NounRecord& noun = state.nounTable[questionNumber];
  Student& student = state.roster.current();
  console.locate(12, 10);
  console.printLine(noun.blankWord);
  console.locate(15, 10);
  console.printLine("CORRECT");
  student.score += 1;
  state.questionLog.append(questionNumber, kRightAnswerMark);
  console.locate(5, 1);
  console.printLine(student.loginName);
  PrintScore(console, student);
  // 60 blanks wipe row 10 from column 10 and row 11 up to column 29 before the sentence returns.
  const std::string completed = CompleteSentence(noun.sentence, noun.blankWord);
  console.locate(10, 10);
  console.printLine(std::string(60, ' '));
  console.locate(10, 1);
  console.printLine(completed);
  Pause(console, 1000);
  Pause(console, 10000);
  Pause(console, 25000);
  // Each 51 blanks wipe a row and the first 11 columns of the row below.
  for (int row = 17; row <= 21; ++row) {
    console.locate(row, 1);
    console.print(std::string(51, ' '));
  }
  console.locate(20, 1);
  console.printLine("PRESS <ENTER> PLEASE.");
  console.lineInput();
  PassTurn(state.roster);
  ShowScoreList(console, state.roster);
  console.locate(21, 1);
  console.printLine("PRESS ANY KEY TO CONTINUE.");
  console.waitKey();
}
}  // namespace

void RunSentenceStep(Console& console, ProgramState& state) {
  while (!AskOnce(console, state)) ShowWrongTry(console, state);
  ShowRightAnswer(console, state);
}

}  // namespace lexomar
