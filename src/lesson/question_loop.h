// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson: every noun of the table in turn, each through the spelling, pronunciation and
// sentence steps. Returns when the loop meets the end-of-list marker.
#pragma once

#include "console/console.h"
#include "state/program_state.h"

namespace lexomar {

void RunQuestionLoop(Console& console, ProgramState& state);

}  // namespace lexomar
