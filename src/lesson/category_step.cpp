// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/category_step.h"

#include "console/number_format.h"
#include "lesson/question_steps.h"
#include "scores/scores_format.h"

namespace lexomar {

void DrawNounFrame(Console& console, std::string_view penMove) {
  console.draw("C1");
  console.draw(penMove);
  // The four strokes end where they began, and the next move counts from that corner: from (230,
  // 65) it leads to (-40, 10), and R350 then ends at x = 310.
  console.draw("L130 D20 R130 U20");
  console.draw("C0 M -270,-55");
  console.draw("C2 R350");
}

// The turn stays with the student here; after a wrong choice the calling step passes it and builds
// its screen again.
bool MarkCategoryChoice(Console& console, ProgramState& state, CodeSet set,
                        const CategoryChoice& choice, float rightCode) {
  const int questionNumber = state.questionNumber;
  Student& student = state.roster.current();
  state.questionLog.append(questionNumber, NumberText(static_cast<float>(choice.code)) + " ");
  if (static_cast<float>(choice.code) == rightCode) {
    RaiseLabel(console, state, set, choice.code, choice.columnOffset);
    student.score += 1;
    state.questionLog.append(questionNumber, kRightChoiceMark);
    return true;
  }
  FlashWrong(console, 3);
  console.printLine("\a");
  // The score may fall below 0 here; only the spelling step lifts it back.
  student.score -= 1;
  state.questionLog.append(questionNumber, kWrongChoiceMark);
  return false;
}

}  // namespace lexomar
