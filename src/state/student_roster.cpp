// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/student_roster.h"

namespace lexomar {

// Steps currentStudent within 1 to studentCount: three students give 1, 2, 3, then 1.
void PassTurn(StudentRoster& roster) {
  if (roster.studentCount == 1) return;
  if (roster.currentStudent == roster.studentCount) {
    roster.currentStudent = 1;
  } else {
    ++roster.currentStudent;
  }
}

}  // namespace lexomar
