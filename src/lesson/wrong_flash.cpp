// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/choice_routines.h"
#include "lesson/question_steps.h"

namespace lexomar {

// Blinks WRONG `times` times at one fixed place, five blanks wiping it out after each showing;
// zero shows nothing.
void FlashWrong(Console& console, int times) {
  for (int pass = 0; pass < times; ++pass) {
    console.locate(15, 10);
    console.printLine("WRONG");
    Pause(console, 500);
    console.locate(15, 10);
    console.printLine("     ");
    Pause(console, 500);
  }
}

}  // namespace lexomar
