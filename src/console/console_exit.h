// SPDX-License-Identifier: GPL-3.0-or-later
// The way out of the program's flow that the console unwinds to main, so that every front-end
// gives the display back and every destructor runs. It does not derive from std::exception:
// nothing in the program may catch it by accident.
#pragma once

namespace lexomar {

// The program ends with this exit status (the end operation, an error report, a scripted run
// that is over).
struct ConsoleExit {
  int status = 0;
};

}  // namespace lexomar
