// SPDX-License-Identifier: GPL-3.0-or-later
// The signals the terminal front-end listens for: the stop signals (Ctrl+\'s SIGQUIT among them)
// end the program, and SIGWINCH tells of a new terminal size. The handlers only note the signal
// and write a byte to a pipe, so that the front-end's wait, which also watches the pipe, wakes at
// once; everything else happens in the program's own flow.
#pragma once

#include "console/signal_handlers.h"

namespace lexomar {

class TerminalSignals {
 public:
  // Installs the handlers; a stop signal that was ignored when the program started stays
  // ignored (as under nohup).
  TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;
  ~TerminalSignals();  // the handlers found before, the pipe closed

  // The end of the pipe to watch for reading.
  int wakeDescriptor() const { return pipe_[0]; }
  // Empties the pipe; then tells whether a stop signal or a resize came since the last look.
  void drain();
  bool takeStop();
  bool takeResize();

 private:
  int pipe_[2] = {-1, -1};
  SignalHandlers handlers_;
};

}  // namespace lexomar
