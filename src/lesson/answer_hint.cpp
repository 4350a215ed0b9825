// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/answer_texts.h"
#include "lesson/question_steps.h"

namespace lexomar {

void ShowAnswerHint(Console& console, const ProgramState& state) {
  console.clear();
  console.locate(10, 1);
  console.printLine("THE CORRECT ANSWER HAS THESE LETTERS:");
  // The heading leaves the cursor on row 11; two empty lines take it to row 13, and the nine
  // blanks put the hint at column 10.
  console.printLine();
  console.printLine();
  console.print("         ");
  console.printLine(HintLetters(state.nounTable[state.questionNumber].blankWord));
  console.printLine();
  console.printLine();
  console.lineInput("PRESS RETURN/ENTER TO CONTINUE");  // whatever is typed is thrown away
  console.clear();
}

}  // namespace lexomar
