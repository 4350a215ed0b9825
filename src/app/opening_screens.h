// SPDX-License-Identifier: GPL-3.0-or-later
// The screens before the lesson, in the order a student meets them.
#pragma once

#include "console/console.h"
#include "state/program_state.h"

namespace lexomar {

void ShowCapsLockNotice(Console& console);
void ShowTitleScreen(Console& console);
// Registers student 1: `studentCount` becomes 1, then the login name and the class section.
void SignIn(Console& console, StudentRoster& roster);
void ShowInstructions(Console& console, const StudentRoster& roster);
// Sets `speedCount` from the choice 1, 2 or 3.
void ChooseSpeed(Console& console, ProgramState& state);

}  // namespace lexomar
