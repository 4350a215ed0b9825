// SPDX-License-Identifier: GPL-3.0-or-later
// The score report: the scores file written at every stop and on the teacher's "4", each time
// followed by the teacher's menu.
#pragma once

#include <string>

#include "console/console.h"
#include "state/program_state.h"

namespace lexomar {

// Writes the scores file of this run to the current folder, in place of the file of that name
// only once the whole of it is on disk. Gives back what failed, in upper case, or "" when saved.
// Contains no check point while the file is open, so the hot key cannot break into the save.
std::string WriteScoresFile(Console& console, const ProgramState& state);

// The scores file of a save that failed with `failure` at the run's end, kept where the console
// keeps what it could not save (console.h, keepUnsaved).
void KeepUnsavedScores(Console& console, const ProgramState& state, const std::string& failure);

// Writes the scores file and shows the teacher's menu, and again after each "4". A failed save
// is shown in the menu and loses nothing: the run stays in the menu. Returns when the teacher
// chooses to run the drill again; "1" and "2" end the program from the menu.
void SaveScores(Console& console, const ProgramState& state);

}  // namespace lexomar
