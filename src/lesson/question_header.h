// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the header that every question screen prints, each step in its own order.
#pragma once

#include "console/console.h"
#include "state/student_roster.h"

namespace lexomar {

// Row 1, column 1: the student's login name, with line end.
void PrintStudentName(Console& console, const Student& student);
// Row 1, column 15: "SCORE: " and the score as a printed number, with line end.
void PrintScore(Console& console, const Student& student);
// Row 3, column 10: "WORD # " and the question number as a printed number, with line end.
void PrintWordNumber(Console& console, int questionNumber);

}  // namespace lexomar
