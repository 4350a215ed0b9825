// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/opening_screens.h"

namespace lexomar {

void ShowInstructions(Console& console, const StudentRoster& roster) {
  console.clear();
  for (int k = 1; k <= roster.studentCount; ++k) console.printLine(roster.students[k].loginName);
  console.locate(5, 1);
  console.printLine("IN THIS LESSON LOOK AT THE WORD.");
  console.locate(7, 1);
  console.printLine("CHOOSE THE CORRECT PLURAL SPELLING.");
  // 54 characters: the three blanks fill row 9, so the rest stands on row 10 from column 1.
  console.locate(9, 1);
  console.printLine("THEN CHOOSE THE CORRECT PRONUNCIATION   OF THE PLURAL.");
  console.locate(12, 1);
  console.printLine("WRITE THE CORRECT WORD TO COMPLETE THE  SENTENCE.");
  console.locate(21, 2);
  console.printLine("PRESS C TO CONTINUE.");
  while (console.waitKey().text() != "C") {
  }
}

}  // namespace lexomar
