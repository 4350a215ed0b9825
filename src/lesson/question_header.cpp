// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/question_header.h"

namespace lexomar {

// The score begins at column 15 of this same row, so a name has 14 columns before PrintScore,
// called after it, prints over the rest.
void PrintStudentName(Console& console, const Student& student) {
  console.locate(1, 1);
  console.printLine(student.loginName);
}

void PrintScore(Console& console, const Student& student) {
  console.locate(1, 15);
  console.print("SCORE: ");
  console.printNumber(student.score);
  console.printLine();
}

void PrintWordNumber(Console& console, int questionNumber) {
  console.locate(3, 10);
  console.print("WORD # ");
  console.printNumber(static_cast<float>(questionNumber));
  console.printLine();
}

}  // namespace lexomar
