// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/stop_handler.h"

#include <string>

#include "console/screen_store.h"
#include "state/score_list.h"
#include "teacher/save_scores.h"

namespace lexomar {

namespace {
constexpr int kFlashes = 5;
constexpr Counts kFlashHalfCounts = 500;
constexpr int kCallRow = 20;

// Where the lesson stopped and every student's score, then the call for the teacher, shown five
// times after a blank row of the same length. No key is read: keys typed now wait for the menu.
void ShowStopScreen(Console& console, const ProgramState& state) {
  console.clear();
  console.locate(9, 1);
  console.print("STOPPED AT QUESTION ");
  console.printNumber(static_cast<float>(state.questionNumber));
  console.printLine();
  console.printLine();
  PrintScoreList(console, state.roster);
  const std::string blankRow(kTextColumns, ' ');
  for (int flash = 1; flash <= kFlashes; ++flash) {
    console.locate(kCallRow, 1);
    console.printLine(blankRow);
    console.pause(kFlashHalfCounts);
    console.locate(kCallRow, 1);
    console.printLine("STOP! CALL THE TEACHER.");
    console.pause(kFlashHalfCounts);
  }
}
}  // namespace

void StopHandler(Console& console, ProgramState& state) {
  ShowStopScreen(console, state);
  SaveScores(console, state);
}

}  // namespace lexomar
