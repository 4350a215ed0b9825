// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/score_list.h"

namespace lexomar {

// Walks the student numbers from 1 to studentCount, passing over slot 0; an empty roster prints
// nothing.
void PrintScoreList(Console& console, const StudentRoster& roster) {
  for (int k = 1; k <= roster.studentCount; ++k) {
    console.print(roster.students[k].loginName);
    console.print("     SCORE: ");
    console.printNumber(roster.students[k].score);
    console.printLine();
  }
}

}  // namespace lexomar
