#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lexomar {

namespace {
// SIGQUIT too: Ctrl+\ is as easy to type as Ctrl+C, and its default would leave the terminal
// in the program's modes and lose the lesson.
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH};
volatile std::sig_atomic_t stopNoted = 0;
volatile std::sig_atomic_t resizeNoted = 0;
volatile std::sig_atomic_t wakeWriteEnd = -1;

void NoteSignal(int signal) {
  const int savedErrno = errno;
  if (signal == SIGWINCH) {
    resizeNoted = 1;
  } else {
    stopNoted = 1;
  }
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
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
  }
  wakeWriteEnd = pipe_[1];
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction current {};
    sigaction(kSignals[i], nullptr, &current);
    if (kSignals[i] != SIGWINCH && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_[i] = sigaction(kSignals[i], &action, &previous_[i]) == 0;
  }
}

TerminalSignals::~TerminalSignals() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  wakeWriteEnd = -1;
  for (int& end : pipe_) {
    if (end >= 0) close(end);
    end = -1;
  }
}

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
