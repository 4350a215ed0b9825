// SPDX-License-Identifier: GPL-3.0-or-later
// The list of every student's score, printed where the lesson's score screen and the stop screen
// show it.
#pragma once

#include "console/console.h"
#include "state/student_roster.h"

namespace lexomar {

// One line for each student from the cursor on: the login name, "     SCORE: " and the score.
void PrintScoreList(Console& console, const StudentRoster& roster);

}  // namespace lexomar
