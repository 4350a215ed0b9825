// SPDX-License-Identifier: GPL-3.0-or-later
// What the spelling and pronunciation steps share: the category labels, the marker that runs
// along them until a key stops it, the label that rises after a right choice, the emptying of
// the keyboard and the counted pauses that pace the lesson.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"
#include "scores/category_labels.h"
#include "state/program_state.h"

namespace lexomar {

struct CategoryChoice {
  int code = 1;          // 1 to 4
  int columnOffset = 1;  // 1, 11, 21 or 31: the marker stands one column to the right of it
};

// The marker "XXXXX" on row 19 rests `speedCount` counts on each of the four places in turn,
// wrapping from the fourth to the first, until any key stops it there. A key that the student
// pressed while the screen showed the marker on the place before chooses that place, if it
// comes at most one rest after the marker left it (a screen shown late, over a slow network).
CategoryChoice ChooseCategory(Console& console, int speedCount);

// The chosen label climbs from row 18 to row 13, one row per `speedCount` counts, drifting one
// column per row toward the middle; each row is erased as it leaves it.
void RaiseLabel(Console& console, const ProgramState& state, CodeSet set, int code,
                int columnOffset);

// Throws away every key that waits in the keyboard buffer.
void DrainKeyboard(Console& console);

// A counted pause; the hot key stays live in every pass.
void Pause(Console& console, int counts);

}  // namespace lexomar
