// SPDX-License-Identifier: GPL-3.0-or-later
// The three steps of a question and the hint, each repeated until it is answered right.
#pragma once

#include "console/console.h"
#include "state/program_state.h"

namespace lexomar {

void RunSpellingStep(Console& console, ProgramState& state);
void RunPronunciationStep(Console& console, ProgramState& state);
void RunSentenceStep(Console& console, ProgramState& state);
void ShowAnswerHint(Console& console, const ProgramState& state);

// Flashes "WRONG" at row 15, column 10: shown and blanked `times` times, 500 counts each.
void FlashWrong(Console& console, int times);

}  // namespace lexomar
