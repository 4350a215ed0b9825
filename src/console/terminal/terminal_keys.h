// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard poll's keys from what ncurses reads: characters, the editing keys and the
// function and arrow keys as code 0 with their PC scan code. Esc followed at once by 0 counts as
// F10, for terminal emulators that keep F10 for their own menu.
#pragma once

#include <optional>
#include <vector>

#include "console/key.h"

namespace lexomar {

// One result of ncurses' wget_wch: `isKeyCode` for KEY_CODE_YES (a function or editing key),
// else `value` is a character. Nothing for what the poll does not know.
std::optional<Key> KeyFromCurses(bool isKeyCode, unsigned value);

// Joins the keys read in one go: an Esc directly followed by "0" becomes F10. Keys read in one
// go came together, since ncurses waits a short while after an Esc for what follows it.
std::vector<Key> JoinEscapeZero(const std::vector<Key>& keysReadTogether);

}  // namespace lexomar
