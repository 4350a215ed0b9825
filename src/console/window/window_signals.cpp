#include "console/window/window_signals.h"

namespace lexomar {

namespace {
constexpr int kSignals[3] = {SIGTERM, SIGHUP, SIGINT};
volatile std::sig_atomic_t signalNoted = 0;

void NoteSignal(int) {
  signalNoted = 1;
}
}  // namespace

WindowSignals::WindowSignals() {
  signalNoted = 0;
  for (int i = 0; i < 3; ++i) {
    struct sigaction current {};
    sigaction(kSignals[i], nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    installed_[i] = sigaction(kSignals[i], &action, &previous_[i]) == 0;
  }
}

WindowSignals::~WindowSignals() {
  for (int i = 0; i < 3; ++i) {
    if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
}

bool WindowSignals::takeNoted() {
  if (signalNoted == 0) return false;
  signalNoted = 0;
  return true;
}

}  // namespace lexomar
