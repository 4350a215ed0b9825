// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal colour closest to a colour of the screen, for terminals of 8, 16 or 256
// colours. The terminal's own palette is never changed: it belongs to the user.
#pragma once

#include "console/screen_store.h"

namespace lexomar {

struct TerminalColour {
  short number = 0;     // the terminal's colour number
  bool bright = false;  // on 8-colour terminals: shown bright through the bold attribute
};

// `terminalColours` is what the terminal offers (ncurses' COLORS).
TerminalColour NearestTerminalColour(Rgb colour, int terminalColours);

}  // namespace lexomar
