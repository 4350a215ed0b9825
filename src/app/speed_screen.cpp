// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/opening_screens.h"
#include "console/line_fields.h"

namespace lexomar {

namespace {
// The counts of the marker's rest on a label: a larger count is a slower lesson.
constexpr int kSlowCounts = 20000;
constexpr int kMediumCounts = 15000;
constexpr int kFastCounts = 7000;
}  // namespace

void ChooseSpeed(Console& console, ProgramState& state) {
  for (;;) {
    console.clear();
    console.printLine("PLEASE CHOOSE YOUR SPEED: ");
    console.printLine();
    console.printLine("1. SLOW");
    console.printLine();
    console.printLine("2. MEDIUM");
    console.printLine();
    console.printLine("3. FAST");
    const float choice = NumberField(console.lineInput());
    if (choice == 1) {
      state.speedCount = kSlowCounts;
    } else if (choice == 2) {
      state.speedCount = kMediumCounts;
    } else if (choice == 3) {
      state.speedCount = kFastCounts;
    } else {
      continue;
    }
    return;  // the screen stays until the question loop clears it
  }
}

}  // namespace lexomar
