// SPDX-License-Identifier: GPL-3.0-or-later
// What the spelling and pronunciation steps do alike once their screen is built: the frame
// around the noun with the rule under the header, and the marking of the choice.
#pragma once

#include <string_view>

#include "console/console.h"
#include "lesson/choice_routines.h"
#include "state/program_state.h"

namespace lexomar {

// From the centre, `penMove` takes the pen to the frame's top right corner; the frame is drawn in
// colour 1, then a background-coloured line runs off the left edge and the colour-2 rule comes
// back along pixel row 10.
void DrawNounFrame(Console& console, std::string_view penMove);

// Logs the chosen code and marks it: a right choice raises its label, earns a point and logs
// "RIGHT//"; a wrong one flashes "WRONG", rings the bell, costs a point and logs "WRONG//".
// Returns whether the choice was right.
bool MarkCategoryChoice(Console& console, ProgramState& state, CodeSet set,
                        const CategoryChoice& choice, float rightCode);

}  // namespace lexomar
