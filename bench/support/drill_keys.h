// SPDX-License-Identifier: GPL-3.0-or-later
// Keys typed at the drill in its window, as SDL events put in SDL's own queue, so that they take
// the way a student's keys take; and a look at the text the screen shows.
#pragma once

#include "console/screen_store.h"
#include "support/sign_in_steps.h"

namespace lexomar::bench {

// `text` as one text input event: the letters and digits a student types.
void PushText(const char* text);
// The Enter key pressed.
void PushEnter();
// The keys of `step`: its text, then Enter if it has one.
void PushStep(const SignInStep& step);

// True when `text` stands anywhere in the screen's text rows.
bool Shows(const ScreenStore& store, const char* text);

}  // namespace lexomar::bench
