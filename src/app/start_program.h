// SPDX-License-Identifier: GPL-3.0-or-later
// The program's spine: one run from the reset of every value to the teacher's menu.
#pragma once

#include "console/console.h"
#include "data/noun_table.h"
#include "state/program_state.h"

namespace lexomar {

// The labels under the marker, the label eraser and the start of the overall scores text.
void SetFixedTexts(FixedTexts& texts);

// One run of the drill over `nouns`. Returns when the teacher chooses to run it again; every
// other way out ends the program through the console.
void StartProgram(Console& console, const NounList& nouns);
// ... over the built-in nouns.
void StartProgram(Console& console);

// Runs the drill over `nouns`, start after start, until the teacher ends it.
void RunDrill(Console& console, const NounList& nouns);
// ... over the built-in nouns.
void RunDrill(Console& console);

}  // namespace lexomar
