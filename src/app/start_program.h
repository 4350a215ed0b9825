// The program's spine: one run from the reset of every value to the teacher's menu.
#pragma once

#include "console/console.h"
#include "state/program_state.h"

namespace lexomar {

// The labels under the marker, the label eraser and the start of the overall scores text.
void SetFixedTexts(FixedTexts& texts);

// One run of the drill. Returns when the teacher chooses to run it again; every other way out
// ends the program through the console.
void StartProgram(Console& console);

// Runs the drill, start after start, until the teacher ends it.
void RunDrill(Console& console);

}  // namespace lexomar
