// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/window/window_signals.h"

namespace lexomar {

namespace {
// One flag for the whole process, because a signal handler is given no object. volatile
// sig_atomic_t is the type a handler may write to while the main code reads it.
volatile std::sig_atomic_t signalNoted = 0;

void NoteSignal(int) {
  signalNoted = 1;
}
}  // namespace

WindowSignals::WindowSignals() {
  // Cleared before the handlers go in: an old note must not close the new window, and clearing
  // afterwards could wipe out a signal that had just come.
  signalNoted = 0;
  handlers_.installStopSignals(NoteSignal, 0);
}

WindowSignals::~WindowSignals() = default;

bool WindowSignals::takeNoted() {
  if (signalNoted == 0) return false;
  // Signals that came close together share the one flag, so they give a single true and a single
  // quit event.
  signalNoted = 0;
  return true;
}

}  // namespace lexomar
