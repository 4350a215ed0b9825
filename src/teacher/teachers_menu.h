// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's menu: the last screen of a lesson. It ends the program, hands over to the program
// menu, or gives back the two choices that the stop goes on with.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace lexomar {

enum class TeacherChoice {
  kRunAgain,    // "3": the drill starts again from its first screen
  kSaveScores,  // "4": the scores file is written again, then the menu comes back
};

// The name of the program menu, found beside this program or on PATH.
inline constexpr char kProgramMenuName[] = "HUBLIST";

// What row 23 says when a choice would leave the run's scores unsaved.
inline constexpr char kUnsavedWarning[] = "SCORES NOT SAVED: CHOOSE 4 TO TRY AGAIN";

// Shows the menu until the typed choice is exactly "1" to "4"; any other text shows it again.
// "1" ends the program and "2" hands over to the program menu; neither comes back. A non-empty
// `failedSave` (what went wrong with the last save) stands at row 23, cut to the row. While it
// does, "1", "2" and "3" would lose the run: each first puts kUnsavedWarning on row 23 and is
// taken only when entered again right after; "1" and "2" then leave `failureReport` (the whole
// text of what failed) on standard error, and "1" ends with exit status 1.
TeacherChoice TeachersMenu(Console& console, std::string_view failedSave,
                           std::string_view failureReport = {});

// The text row 23 shows for a failed save: upper case, one row of the screen at most.
std::string FailedSaveLine(std::string_view failedSave);

}  // namespace lexomar
