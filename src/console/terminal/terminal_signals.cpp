// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lexomar {

namespace {
// A signal handler receives only the signal's number, so what it shares with the class lives here,
// in the type that it may safely write.
volatile std::sig_atomic_t stopNoted = 0;
volatile std::sig_atomic_t resizeNoted = 0;
volatile std::sig_atomic_t wakeWriteEnd = -1;

void NoteSignal(int signal) {
  // write() may change errno, and the interrupted code may be about to read its own.
  const int savedErrno = errno;
  if (signal == SIGWINCH) {
    resizeNoted = 1;
  } else {
    stopNoted = 1;
  }
  // The flag is set before the byte goes out, so whoever the byte wakes finds it.
  if (wakeWriteEnd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(wakeWriteEnd, &byte, 1);  // a full pipe wakes too
  }
  errno = savedErrno;
}
}  // namespace

TerminalSignals::TerminalSignals() {
  stopNoted = 0;
  resizeNoted = 0;
  // Without O_NONBLOCK a full pipe would block the handler, and drain() would hang once the pipe
  // is empty.
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
  }
  wakeWriteEnd = pipe_[1];
  // SIGQUIT among them: Ctrl+\ is as easy to type as Ctrl+C.
  handlers_.installStopSignals(NoteSignal, SA_RESTART);
  handlers_.install(SIGWINCH, NoteSignal, SA_RESTART, false);
}

TerminalSignals::~TerminalSignals() {
  // The handlers go first, so none of them can write to a descriptor already closed.
  handlers_.restore();
  wakeWriteEnd = -1;
  for (int& end : pipe_) {
    if (end >= 0) close(end);
    end = -1;
  }
}

// Call this before the take functions: a signal arriving afterwards leaves its byte in the pipe,
// and the next poll returns at once.
void TerminalSignals::drain() {
  if (pipe_[0] < 0) return;
  char bytes[64];
  while (read(pipe_[0], bytes, sizeof bytes) > 0) {
  }
}

bool TerminalSignals::takeStop() {
  if (stopNoted == 0) return false;
  stopNoted = 0;
  return true;
}

bool TerminalSignals::takeResize() {
  if (resizeNoted == 0) return false;
  resizeNoted = 0;
  return true;
}

}  // namespace lexomar
