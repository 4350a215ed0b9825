// The ways out of the program's flow that the console unwinds to main, so that every front-end
// gives the display back and every destructor runs. None of them derives from std::exception:
// nothing in the program may catch them by accident.
#pragma once

namespace lexomar {

// The program ends with this exit status (the end operation, an error report, a scripted run
// that is over).
struct ConsoleExit {
  int status = 0;
};

// The window was closed or the process was asked to stop: acted on at the next check point.
struct QuitRequest {};

}  // namespace lexomar
