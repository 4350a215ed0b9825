// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal/terminal_type.h"

#include <unistd.h>

// term.h names every capability as a macro (lines, bell, ...): it stays in this file.
#include <curses.h>
#include <term.h>

namespace lexomar {

bool CanPlaceTheCursor(const char* type) {
  int status = 0;
  TERMINAL* const previous = cur_term;
  if (setupterm(type, STDOUT_FILENO, &status) != OK) return false;
  char* const address = tigetstr("cup");
  const bool canPlace = address != nullptr && address != reinterpret_cast<char*>(-1);
  del_curterm(set_curterm(previous));
  return canPlace;
}

}  // namespace lexomar
