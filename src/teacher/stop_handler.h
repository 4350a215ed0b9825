// SPDX-License-Identifier: GPL-3.0-or-later
// The stop: the stop screen, the scores file and the teacher's menu, with no key between them.
// It returns only when the teacher chooses to run the drill again; the other ways out of the menu
// end the program (or hand it over to the program menu).
#pragma once

#include "console/console.h"
#include "state/program_state.h"

namespace lexomar {

void StopHandler(Console& console, ProgramState& state);

}  // namespace lexomar
