// SPDX-License-Identifier: GPL-3.0-or-later
// The stop signals while the window is open: the handler only notes the signal, and
// the window's wait, which wakes at least every kSignalLookMs, turns it into a quit event.
#pragma once

#include "console/signal_handlers.h"

namespace lexomar {

inline constexpr int kSignalLookMs = 100;

class WindowSignals {
 public:
  // Installs the handlers; a signal that was ignored when the program started stays ignored.
  WindowSignals();
  WindowSignals(const WindowSignals&) = delete;
  WindowSignals& operator=(const WindowSignals&) = delete;
  ~WindowSignals();  // the handlers found before

  // True once for each time a signal came since the last call.
  bool takeNoted();

 private:
  SignalHandlers handlers_;
};

}  // namespace lexomar
